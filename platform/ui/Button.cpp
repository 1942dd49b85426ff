/*
 * Registers the button's designer fields and the operation that sets whether it is interactable.
 */
#include "platform/ui/Button.h"

#include "platform/scene/TypeRegistry.h"

namespace mn {

MN_REGISTER_TYPE(Button) {
    type.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Operation("SetInteractable", &Button::SetInteractable);
}

}  // namespace mn
