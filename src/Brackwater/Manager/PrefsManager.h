// Keeps the stored level index: read once when the scene is created, written whenever it advances and, ahead
// of that, as soon as a level is won.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "Brackwater/Utility/MonoSingleton.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Manager {

class PrefsManager : public Utility::MonoSingleton<PrefsManager> {
public:
    static constexpr std::string_view LevelIndexKey = "com.brackwater.levelindex";

    // The level index as last read or written; 0 until the creation step has run.
    int32_t levelIndex = 0;

    int32_t GetLevelIndex() const { return levelIndex; }
    // Stops at the largest int: a stored index can be anything another tool wrote, and one past it would
    // wrap to a negative index.
    void IncrementLevelIndex() { SetLevelIndex(Next(levelIndex)); }

    // Stores the index of the level after this one, leaving `levelIndex` (the level on screen, named in the
    // label and in analytics until the next one is built) as it is. A win is stored when it happens, so a
    // game that ends before the next level is built resumes after the won level, not in it.
    void StoreLevelWon() const;

    static void RegisterFields(Engine::Fields<PrefsManager>& fields);

protected:
    void OnCreate() override;

private:
    void SetLevelIndex(int32_t index);
    static int32_t Next(int32_t index) {
        return index < std::numeric_limits<int32_t>::max() ? index + 1 : index;
    }
};

} // namespace Brackwater::Manager
