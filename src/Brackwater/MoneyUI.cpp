#include "Brackwater/MoneyUI.h"

#include "Engine/Content/Fields.h"
#include "Engine/UI/RectTransform.h"

namespace Brackwater {

void MoneyUI::RegisterFields(Engine::Fields<MoneyUI>& fields) {
    fields.Field("rectTransform", &MoneyUI::rectTransform)
        .Help("the coin counter's rectangle on the screen interface");
}

} // namespace Brackwater
