#include "Brackwater/Utility/HealthBar.h"

#include <string>

#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

namespace Brackwater::Utility {

void HealthBar::RegisterFields(Engine::Fields<HealthBar>& fields) {
    fields.Field("fill", &HealthBar::fill).Help("the filled image whose fill amount shows the health ratio");
    fields.Field("text", &HealthBar::text).Help("the label that shows the current health");
}

void HealthBar::OnCreate() {
    _isActive = GetSceneObject().ActiveSelf();
}

void HealthBar::Set(int32_t currentHealth, int32_t maxHealth) {
    if (fill) {
        // The image keeps the amount within 0..1, so a health past either end shows full or empty.
        float ratio = maxHealth > 0 ? static_cast<float>(currentHealth) / static_cast<float>(maxHealth)
                                    : (currentHealth > 0 ? 1.0f : 0.0f);
        fill->SetFillAmount(ratio);
    }
    // The label gets the raw number, so -5 of 100 shows an empty bar beside "-5".
    if (text) text->text = std::to_string(currentHealth);
}

void HealthBar::Activate() {
    _isActive = true;
    GetSceneObject().SetActive(true);
}

void HealthBar::Deactivate() {
    _isActive = false;
    GetSceneObject().SetActive(false);
}

} // namespace Brackwater::Utility
