/*
 * Each cue passes one fixed haptic kind to the haptics service and keeps no state. Some cues share
 * a kind, such as Shop and Fire or Explosion and TakeDamage, yet each has its own call, so one can
 * be retuned without changing the other.
 */
#include "Brackwater/Manager/HapticManager.h"

#include "Engine/Services/Haptics.h"

namespace Brackwater::Manager {

using Engine::HapticKind;
using Engine::Haptics;

void HapticManager::Shop() {
    Haptics::Play(HapticKind::LightImpact);
}
void HapticManager::Selection() {
    Haptics::Play(HapticKind::Selection);
}
void HapticManager::Collect() {
    Haptics::Play(HapticKind::MediumImpact);
}
void HapticManager::Fire() {
    Haptics::Play(HapticKind::LightImpact);
}
void HapticManager::Finish() {
    Haptics::Play(HapticKind::SoftImpact);
}
void HapticManager::Explosion() {
    Haptics::Play(HapticKind::HeavyImpact);
}
void HapticManager::Detected() {
    Haptics::Play(HapticKind::Warning);
}
void HapticManager::TakeDamage() {
    Haptics::Play(HapticKind::HeavyImpact);
}

} // namespace Brackwater::Manager
