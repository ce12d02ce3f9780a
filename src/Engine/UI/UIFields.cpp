// Authored fields of the UI types that have no source file of their own.
#include "Engine/Content/Fields.h"
#include "Engine/UI/Text.h"

namespace Engine {

void Text::RegisterFields(Fields<Text>& fields) {
    fields.Field("color", &Text::color);
    fields.Field("raycastTarget", &Text::raycastTarget);
    fields.Field("text", &Text::text);
    fields.Field("fontSize", &Text::fontSize);
}

} // namespace Engine
