#include "Brackwater/MoneyUI.h"

#include "Engine/Content/Fields.h"

namespace Brackwater {

// The rectangle field joins once the screen interface types exist.
void MoneyUI::RegisterFields(Engine::Fields<MoneyUI>&) {}

} // namespace Brackwater
