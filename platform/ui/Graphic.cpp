// Registration of the graphics: Graphic, Image and Text.
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace mn {

// Clamps on reading as well, because the registered field binds directly to _fillAmount and
// bypasses the setter: a stored 1.5 reads as 1.
float Image::fillAmount() const { return std::isnan(_fillAmount) ? 0.f : Mathf::Clamp01(_fillAmount); }

// Not-a-number is tested first, since every ordered comparison with it is false and clamping alone
// might let it through.
void Image::SetFillAmount(float amount) { _fillAmount = std::isnan(amount) ? 0.f : Mathf::Clamp01(amount); }

// Being a member, this can name the private _fillAmount, which the registration block below could
// not.
void Image::Describe(TypeBuilder<Image>& type) {
    type.Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::_fillAmount)
        .Operation("SetFillAmount", &Image::SetFillAmount)
        .Operation("SetSprite", &Image::SetSprite);
}

MN_REGISTER_TYPE(Graphic) {
    type.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Operation("SetAlpha", &Graphic::SetAlpha);
}

MN_REGISTER_TYPE(Image) { Image::Describe(type); }

MN_REGISTER_TYPE(Text) {
    type.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Operation("SetText", &Text::SetText);
}

}  // namespace mn
