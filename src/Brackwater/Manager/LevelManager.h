// Builds the level at the stored level index inside the "Thrash" container, starts it, stops it with
// success or failure, and tells the rest of the game through three class-wide events.
#pragma once

#include <vector>

#include "Brackwater/Level.h"
#include "Brackwater/Utility/CyclingList.h"
#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Event.h"
#include "Engine/Core/Template.h"

namespace Brackwater::Manager {

class LevelManager : public Utility::MonoSingleton<LevelManager> {
public:
    // When set, loading a level also starts it.
    bool startLevelAuto = false;
    // The levels in play order.
    std::vector<Engine::TemplateRef<Level>> levelPrefabs;

    // The level instance now in the scene, and the container under which it and the effects live.
    static inline Engine::ClassWide<Engine::Ref<Level>> CurrentLevel;
    static inline Engine::ClassWide<Engine::Ref<Engine::Transform>> Thrash;

    static inline Engine::ClassWide<Engine::Event<>> OnLevelLoaded;
    static inline Engine::ClassWide<Engine::Event<>> OnLevelStarted;
    static inline Engine::ClassWide<Engine::Event<bool>> OnLevelStopped;

    static int TotalLevelCount();

    // Builds the level at the stored index, advancing the index first when nextLevel is set.
    void LoadLevel(bool nextLevel = false);
    static void StartLevel();
    static void StopLevel(bool isSuccess);

    // Takes `levels` in place of levelPrefabs (content edited while the game runs) from the next load on;
    // the level in the scene stays until then.
    void ReplaceLevels(std::vector<Engine::TemplateRef<Level>> levels);
    // The entry of levelPrefabs that the stored index picks; -1 without levels.
    int CurrentTemplateIndex() const;

    static void RegisterFields(Engine::Fields<LevelManager>& fields);

protected:
    void OnCreate() override;
    void OnFirstFrame() override;

private:
    static void ClearThrash();

    Utility::CyclingList<Engine::TemplateRef<Level>> _levels;
};

} // namespace Brackwater::Manager
