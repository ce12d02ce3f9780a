#include "Brackwater/Manager/LevelManager.h"

#include <limits>
#include <string>

#include "Brackwater/Manager/CameraManager.h"
#include "Brackwater/Manager/GameManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Brackwater/Manager/SoundManager.h"
#include "Brackwater/Manager/UIManager.h"
#include "Engine/Content/Fields.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/Haptics.h"
#include "Engine/Services/Prefs.h"

namespace Brackwater::Manager {

namespace {
int StoredIndex() {
    auto prefs = PrefsManager::Instance();
    return prefs ? prefs->GetLevelIndex() : 0;
}

// Numbers shown to the player and reported are one-based and use the stored index, not the wrapped one.
// The largest index shows as itself: one past it does not fit an int.
int LevelNumber() {
    int index = StoredIndex();
    return index < std::numeric_limits<int>::max() ? index + 1 : index;
}

std::string ProgressionName() {
    return "Level-" + std::to_string(LevelNumber());
}

} // namespace

void LevelManager::RegisterFields(Engine::Fields<LevelManager>& fields) {
    fields.Field("dontDestroyOnLoad", &LevelManager::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
    fields.Field("startLevelAuto", &LevelManager::startLevelAuto)
        .Help("start each level as it loads, without the play button");
    fields.Field("levelPrefabs", &LevelManager::levelPrefabs)
        .Help("the levels in play order; after the last the list starts over");
}

int LevelManager::TotalLevelCount() {
    auto instance = Instance();
    return instance ? static_cast<int>(instance->levelPrefabs.size()) : 0;
}

void LevelManager::OnCreate() {
    MonoSingleton::OnCreate();
    _levels = Utility::CyclingList<Engine::TemplateRef<Level>>(levelPrefabs);
    *Thrash = Engine::Ref<Engine::Transform>(GetScene().CreateObject("Thrash").GetTransform());
}

void LevelManager::OnFirstFrame() {
    Engine::Analytics::Initialize();
    LoadLevel(false);
}

void LevelManager::LoadLevel(bool nextLevel) {
    if (levelPrefabs.empty()) return;
    if (nextLevel) {
        if (auto prefs = PrefsManager::Instance()) prefs->IncrementLevelIndex();
    }
    ClearThrash();
    // The level the load replaces is on its way out; until a new one is built there is none.
    *CurrentLevel = Engine::Ref<Level>();
    // A level load is a long frame anyway: the store's log is moved into its file here, not mid-level.
    Engine::Prefs::Checkpoint();

    const Engine::TemplateRef<Level>& source = _levels.GetElement(StoredIndex());
    if (!source) {
        Engine::Log::Error("The level template at index " + std::to_string(StoredIndex()) + " is empty",
                           this);
        return;
    }
    Engine::SceneObject& instance = GetScene().Instantiate(*source.Get(), Engine::Vector3(0.0f),
                                                           Engine::Quaternion(1, 0, 0, 0), Thrash->Get());
    *CurrentLevel = instance.GetComponent<Level>();
    if (!*CurrentLevel) Engine::Log::Error("The level template has no Level component on its root", this);

    // Without a Level component the level has no camera settings, but the game camera still goes live.
    if (auto cameras = CameraManager::InstanceIfPresent())
        cameras->Init(*CurrentLevel ? (*CurrentLevel)->CameraConfigs() : std::vector<VirtualCameraConfigs>{});
    // A scene without screens (a headless run, the level tests) loads its levels all the same.
    if (UIManager::InstanceIfPresent()) {
        if (auto completed = UIManager::LevelCompletedUI()) completed->Hide();
        if (auto failed = UIManager::LevelFailedUI()) failed->Hide();
        if (auto game = UIManager::GameUI())
            game->SetLevelCountText("Level " + std::to_string(LevelNumber()));
        if (auto home = UIManager::HomeUI()) home->Show();
    }

    if (startLevelAuto) StartLevel();
    OnLevelLoaded->Raise();
}

void LevelManager::ReplaceLevels(std::vector<Engine::TemplateRef<Level>> levels) {
    levelPrefabs = std::move(levels);
    _levels = Utility::CyclingList<Engine::TemplateRef<Level>>(levelPrefabs);
}

int LevelManager::CurrentTemplateIndex() const {
    if (levelPrefabs.empty()) return -1;
    const int count = static_cast<int>(levelPrefabs.size());
    return ((StoredIndex() % count) + count) % count;
}

void LevelManager::ClearThrash() {
    if (auto pooler = ObjectPooler::Instance()) pooler->ResetPools();
    if (!*Thrash) return;
    Engine::Transform& container = **Thrash;
    for (int i = container.ChildCount() - 1; i >= 0; --i)
        container.GetChild(i).GetSceneObject().Destroy();
}

void LevelManager::StartLevel() {
    if (GameManager::IsPlaying()) return;
    GameManager::SetIsPlaying(true);
    OnLevelStarted->Raise();
    Engine::Analytics::ProgressionEvent(Engine::ProgressionStatus::Start, ProgressionName());
}

void LevelManager::StopLevel(bool isSuccess) {
    if (!GameManager::IsPlaying()) return;
    GameManager::SetIsPlaying(false);
    Engine::Haptics::Play(isSuccess ? Engine::HapticKind::Success : Engine::HapticKind::Failure);
    SoundManager::Play(isSuccess ? Settings::SoundCue::LevelCompleted : Settings::SoundCue::LevelFailed);
    if (auto cameras = CameraManager::InstanceIfPresent())
        cameras->SetCamera(isSuccess ? CameraManager::CameraType::Success
                                     : CameraManager::CameraType::Failure);
    if (UIManager::InstanceIfPresent()) {
        if (isSuccess) {
            if (auto completed = UIManager::LevelCompletedUI()) completed->Show();
        } else if (auto failed = UIManager::LevelFailedUI()) {
            failed->Show();
        }
    }
    // The win is on disk before it is reported: the next level is built only at the midpoint of the fade
    // that follows, and a game that ends before then must not play (and pay out) the won level again.
    // The commit takes every change of this frame with it, the coins picked up on the way in included.
    // As in LoadLevel, a game without levels has nothing to advance to.
    if (isSuccess && TotalLevelCount() > 0) {
        if (auto prefs = PrefsManager::Instance()) prefs->StoreLevelWon();
        Engine::Prefs::Commit();
    }
    Engine::Analytics::ProgressionEvent(
        isSuccess ? Engine::ProgressionStatus::Complete : Engine::ProgressionStatus::Fail, ProgressionName());
    OnLevelStopped->Raise(isSuccess);
}

} // namespace Brackwater::Manager
