// Authored fields of the UI types that have no source file of their own.
#include "Engine/Content/Fields.h"
#include "Engine/UI/Text.h"

namespace Engine {

void Text::RegisterFields(Fields<Text>& fields) {
    fields.Field("color", &Text::color).Help("the label's colour");
    fields.Field("raycastTarget", &Text::raycastTarget).Help("the label's rectangle catches the pointer");
    fields.Field("text", &Text::text).Help("the words shown");
    fields.Field("fontSize", &Text::fontSize).Help("the letters' size, canvas units");
}

} // namespace Engine
