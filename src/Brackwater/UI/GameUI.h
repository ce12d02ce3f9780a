// The game screen, up throughout: the level label, the coin count and the settings panel that its button
// folds to a third of its height and back. The panel can be authored to start folded, and it folds away
// when play begins, so that it does not lie over the field while the player fights.
#pragma once

#include <string>

#include "Brackwater/Manager/GameModeType.h"
#include "Brackwater/UI/UI.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
class RectTransform;
class SceneObject;
class Text;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::UI {

class GameUI : public UI {
public:
    // The level label; its parent object is the label's container, hidden in action mode.
    Engine::Ref<Engine::Text> levelCountText;
    Engine::Ref<Engine::Text> coinCountText;
    Engine::Ref<Engine::RectTransform> settingsHolder;
    // Fold the panel at once on the first frame; the next press unfolds it to its authored size.
    bool startFolded = false;
    // What the panel shows only while unfolded (the sound and vibration switches): hidden as the fold
    // starts, shown once the panel is open again.
    Engine::Ref<Engine::SceneObject> foldAway;

    void SetLevelCountText(const std::string& levelText);
    void SetCoinText(const std::string& coinText);
    // The settings button's click: the first press folds the panel to a third of its authored height, the
    // next restores it; the width never changes.
    void ToggleSettingsButtonClick();
    // Whether the panel is folded or on its way there.
    bool SettingsFolded() const { return _settingsToggle; }

    static void RegisterFields(Engine::Fields<GameUI>& fields);

    static constexpr float SettingsTweenDuration = 0.25f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    // The level label's container is shown for every game mode but action mode.
    void OnGameModeChanged(Manager::GameModeType gameModeType);
    void TakeSettingsSize();
    Engine::Vector2 FoldedSize() const;

    bool _settingsToggle = false;
    Engine::Vector2 _settingsSizeDelta{0.0f};
    bool _settingsSizeTaken = false;
};

} // namespace Brackwater::UI
