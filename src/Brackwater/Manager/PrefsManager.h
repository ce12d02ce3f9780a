// Keeps the stored level index: read once when the scene is created, written whenever it advances.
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
    void IncrementLevelIndex() {
        SetLevelIndex(levelIndex < std::numeric_limits<int32_t>::max() ? levelIndex + 1 : levelIndex);
    }

    static void RegisterFields(Engine::Fields<PrefsManager>& fields);

protected:
    void OnCreate() override;

private:
    void SetLevelIndex(int32_t index);
};

} // namespace Brackwater::Manager
