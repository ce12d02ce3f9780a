#include "Tarnfield/AmmoDisplay.h"

#include <cctype>
#include <string_view>

#include "Brackwater/Manager/GameManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/UI/Text.h"
#include "Tarnfield/FirearmWeaponBase.h"
#include "Tarnfield/Player/FireController.h"

namespace Tarnfield {

namespace {

// What the count shows for a weapon in hand that is no firearm, and for no weapon at all.
constexpr int32_t Unlimited = -1;
constexpr int32_t NoWeapon = -3;

void ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

} // namespace

void AmmoDisplay::RegisterFields(Engine::Fields<AmmoDisplay>& fields) {
    fields.Field("fireController", &AmmoDisplay::fireController)
        .Help("whose weapon in hand is shown: the character's fire controller");
    fields.Field("countText", &AmmoDisplay::countText).Help("the label that shows the rounds left");
    fields.Field("countColor", &AmmoDisplay::countColor).Help("the count's colour while rounds are left");
    fields.Field("emptyColor", &AmmoDisplay::emptyColor).Help("the count's colour at zero rounds");
    fields.Field("unlimitedText", &AmmoDisplay::unlimitedText)
        .Help("shown in place of a count for a weapon without rounds to count");
    fields.Field("emptyHint", &AmmoDisplay::emptyHint)
        .Help("switched on while the gun in hand is dry during play");
    fields.Field("emptyHintLabel", &AmmoDisplay::emptyHintLabel)
        .Help("the hint's label, which says what to do");
    fields.Field("switchHint", &AmmoDisplay::switchHint)
        .Help("the hint naming a firearm with rounds: {weapon} its name, {rounds} its rounds");
    fields.Field("meleeHint", &AmmoDisplay::meleeHint)
        .Help("the hint naming a weapon that needs no rounds ({weapon})");
    fields.Field("noWeaponHint", &AmmoDisplay::noWeaponHint)
        .Help("the hint when the wheel holds no weapon to switch to");
}

void AmmoDisplay::OnEnable() {
    FirearmWeaponBase::OnRoundsChanged->Subscribe(this, &AmmoDisplay::OnRoundsChanged);
    Player::FireController::OnWeaponEquipped->Subscribe(this, &AmmoDisplay::OnWeaponEquipped);
}

void AmmoDisplay::OnDisable() {
    FirearmWeaponBase::OnRoundsChanged->Unsubscribe(this, &AmmoDisplay::OnRoundsChanged);
    Player::FireController::OnWeaponEquipped->Unsubscribe(this, &AmmoDisplay::OnWeaponEquipped);
}

void AmmoDisplay::OnWeaponEquipped(WeaponBase*) {
    Refresh();
}

void AmmoDisplay::OnRoundsChanged(FirearmWeaponBase* weapon, int32_t) {
    if (fireController && weapon && weapon == fireController->EquippedWeapon().Get()) Refresh();
}

void AmmoDisplay::OnFirstFrame() {
    // The hint is content's to author switched on or off; it shows only once a gun runs dry.
    if (emptyHint) emptyHint->GetSceneObject().SetActive(false);
    Refresh();
}

void AmmoDisplay::OnLateFrame() {
    Refresh();
}

void AmmoDisplay::Refresh() {
    const WeaponBase* weapon = fireController ? fireController->EquippedWeapon().Get() : nullptr;
    const auto* firearm = dynamic_cast<const FirearmWeaponBase*>(weapon);
    const int32_t count = firearm ? firearm->Ammo() : (weapon ? Unlimited : NoWeapon);

    if (countText && (weapon != _shownWeapon || count != _shownCount)) {
        _shownWeapon = weapon;
        _shownCount = count;
        if (count >= 0)
            countText->text = std::to_string(count);
        else if (count == Unlimited)
            countText->text = unlimitedText;
        else
            countText->text.clear();
        countText->color = count == 0 ? emptyColor : countColor;
    }

    ShowHint(count == 0 && Brackwater::Manager::GameManager::IsPlaying());
}

void AmmoDisplay::ShowHint(bool dry) {
    if (!emptyHint) return;
    if (dry != _hintShown) {
        _hintShown = dry;
        _hintHasText = false;
        emptyHint->GetSceneObject().SetActive(dry);
    }
    if (!dry) return;

    const Engine::Ref<WeaponBase> other = Alternative();
    const auto* firearm = dynamic_cast<const FirearmWeaponBase*>(other.Get());
    const int32_t rounds = firearm ? firearm->Ammo() : Unlimited;
    if (_hintHasText && other.Get() == _hintWeapon && rounds == _hintRounds) return;
    _hintHasText = true;
    _hintWeapon = other.Get();
    _hintRounds = rounds;

    std::string text = !other ? noWeaponHint : firearm ? switchHint : meleeHint;
    if (other && other->Data()) {
        std::string name = other->Data()->ButtonInfo().name;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ReplaceAll(text, "{weapon}", name);
        ReplaceAll(text, "{rounds}", std::to_string(rounds));
    }
    if (emptyHintLabel) emptyHintLabel->text = std::move(text);
}

Engine::Ref<WeaponBase> AmmoDisplay::Alternative() const {
    Engine::Ref<WeaponBase> best;
    int32_t bestRounds = 0;
    Engine::Ref<WeaponBase> melee;
    if (!fireController) return best;
    const Engine::Ref<WeaponBase>& inHand = fireController->EquippedWeapon();
    for (const Engine::Ref<WeaponBase>& weapon : fireController->Weapons()) {
        if (!weapon || weapon == inHand || !weapon->Data() || !weapon->Data()->IsUnlocked()) continue;
        if (const auto* firearm = dynamic_cast<const FirearmWeaponBase*>(weapon.Get())) {
            // Strictly more, so of two alike the one earlier on the character wins.
            if (firearm->Ammo() > bestRounds) {
                best = weapon;
                bestRounds = firearm->Ammo();
            }
        } else if (!melee) {
            melee = weapon;
        }
    }
    return best ? best : melee;
}

} // namespace Tarnfield
