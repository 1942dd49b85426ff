#pragma once
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace mn {

class Button;
class GameObject;
class Image;
class Scene;
class Text;

/// The publisher services' own screens, over every game screen: the simulated advertisement
/// (full screen, with its countdown, a progress bar and a close button), the settings panel
/// (sound, music and vibration switches, stored at once, and a close button) and the
/// no-connection notice (a banner that lets touches through, so the game stays playable).
/// They are widgets like the game's, so touches reach them the same way: while the
/// advertisement or the panel shows, they take every touch. Each frame, after the game's
/// updates, they follow the state of the services facade.
class ServiceOverlays : public Component {
public:
    /// Canvas order: above every game screen.
    static constexpr int SORT_ORDER = 1000;

    /// Builds the overlays under a new root object "ServiceOverlays" of `scene`.
    static ServiceOverlays* Create(Scene& scene);

    void OnAfterUpdate() override;

private:
    struct Switch {
        Ref<Image> track, knob;
        Ref<Text> state;
    };
    void Build();
    void BuildAdvertisement(GameObject& root);
    void BuildSettings(GameObject& root);
    void BuildNotice(GameObject& root);
    Switch BuildSwitch(GameObject& panel, const char* name, const char* label, float y, void (*flip)());
    static void ShowSwitch(const Switch& s, bool on);

    Ref<GameObject> _ad, _settings, _notice;
    Ref<Text> _adKind, _adCountdown, _adHint;
    Ref<Image> _adRing, _adProgress;
    Switch _sound, _music, _vibration;
};

}  // namespace mn
