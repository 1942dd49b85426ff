#include "mechanisms/Shiny.h"

#include <cmath>

#include "platform/scene/Transform.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UIRect.h"

namespace mn {

namespace {
/// Screen x of an element's pivot: the layout maps its pivot point through the parents' scale.
float PivotScreenX(const GameObject& element, const UIRect& rect) {
    const UILayout l = LayoutOf(element);
    return (l.rect.x + l.rect.width * rect.pivot.x) * l.scale.x + l.offset.x;
}
}  // namespace

float Shiny::SweepX() const {
    if (const UIRect* rect = gameObject().GetComponent<UIRect>()) return PivotScreenX(gameObject(), *rect);
    return transform().position().x;
}

void Shiny::SetSweepX(float x) {
    UIRect* rect = gameObject().GetComponent<UIRect>();
    if (!rect) {
        Vector3 p = transform().position();
        p.x = x;
        transform().SetPosition(p);
        return;
    }
    // Screen x is linear in the anchored x; measure its slope rather than redo the layout maths.
    const float a0 = rect->anchoredPosition.x;
    const float x0 = PivotScreenX(gameObject(), *rect);
    rect->anchoredPosition.x = a0 + 1;
    const float slope = PivotScreenX(gameObject(), *rect) - x0;
    rect->anchoredPosition.x = a0;
    if (std::abs(slope) < 1e-6f) return;  // squashed to nothing: the element cannot move
    rect->anchoredPosition.x = a0 + (x - x0) / slope;
}

void Shiny::OnFirstFrame() {
    Ref<Shiny> self(this);
    Tween::Float([self] { return self.Alive() ? self->SweepX() : 0.f; },
                 [self](float x) {
                     if (Shiny* s = self.Get()) s->SetSweepX(x);
                 },
                 destinationX, speed)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .SetTarget(self);
}

MN_REGISTER_TYPE(Shiny) {
    type.Base<QLBehaviour>().Field("speed", &Shiny::speed).Field("destinationX", &Shiny::destinationX);
}

}  // namespace mn
