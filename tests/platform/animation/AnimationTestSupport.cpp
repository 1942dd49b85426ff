/*
 * Registers the two recording components with the type registry, so key frames can call their
 * methods by name, and builds the scene that the animation tests run in. SetUp puts an animator
 * and a recorder on one actor; a test then hands over a controller with Use or UseJson and
 * advances the scene with Run. Calls made by key frames end up in the recorder, where the test
 * reads them back.
 */
#include "tests/platform/animation/AnimationTestSupport.h"

#include "platform/scene/TypeRegistry.h"

namespace mn {

using test::AnimationEcho;
using test::AnimationRecorder;

// Key frames find an operation by the string given here, so a recorder method that is not listed
// cannot be reached from a controller.
MN_REGISTER_TYPE(AnimationRecorder) {
    type.Base<Behaviour>()
        .Operation("Hit", &AnimationRecorder::Hit)
        .Operation("Tick", &AnimationRecorder::Tick)
        .Operation("Amount", &AnimationRecorder::Amount)
        .Operation("Label", &AnimationRecorder::Label)
        .Operation("Vanish", &AnimationRecorder::Vanish)
        .Operation("Switch", &AnimationRecorder::Switch)
        .Operation("Damage", &AnimationRecorder::Damage)
        .Operation("FootStep", &AnimationRecorder::FootStep)
        .Operation("ActivateWeaponColliders", &AnimationRecorder::ActivateWeaponColliders)
        .Operation("DeactivateWeaponColliders", &AnimationRecorder::DeactivateWeaponColliders)
        .Operation("SoundSwordSwipe", &AnimationRecorder::SoundSwordSwipe)
        .Operation("SoundPushButton", &AnimationRecorder::SoundPushButton);
}

MN_REGISTER_TYPE(AnimationEcho) { type.Base<Behaviour>().Operation("Hit", &AnimationEcho::Hit); }

namespace test {

// Recording comes first because destroying the object takes this component with it; no member may
// be touched afterwards.
void AnimationRecorder::Vanish() {
    Record("Vanish");
    gameObject().scene()->DestroyImmediate(&gameObject());
}

void AnimationRecorder::Switch() {
    Record("Switch");
    if (auto* a = GetComponent<Animator>()) a->Play(switchTo);
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. Failure
// gives null, which callers must check.
std::shared_ptr<const AnimatorController> ParseController(const std::string& text, const std::string& file) {
    auto parsed = AnimatorController::Parse(nlohmann::json::parse(text), file);
    EXPECT_TRUE(parsed) << parsed.ErrorMessage();
    return parsed ? parsed.Value() : nullptr;
}

void AnimationAnimator::SetUp() {
    actor = scene.CreateObject("Actor");
    animator = actor->AddComponent<Animator>();
    recorder = actor->AddComponent<AnimationRecorder>();
}

void AnimationAnimator::Use(const std::string& text) {
    auto parsed = ParseController(text);
    ASSERT_NE(parsed, nullptr);
    animator->SetController(parsed);
}

void AnimationAnimator::UseJson(const nlohmann::json& document) {
    auto parsed = AnimatorController::Parse(document, "Test.json");
    ASSERT_TRUE(parsed) << parsed.ErrorMessage();
    animator->SetController(parsed.Value());
}

// A time shorter than half of dt runs no frame at all, so Run(0) changes nothing.
void AnimationAnimator::Run(float seconds, float dt) {
    // Counted in whole frames so float sums cannot add or drop one.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) scene.RunFrame(dt);
}

}  // namespace test
}  // namespace mn
