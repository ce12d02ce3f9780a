// Puts floating labels (damage numbers, "+N" gains) on the screen: takes one from the named pool, moves it
// under this object's rectangle (a layer of the screen canvas, so labels draw under the menus above it)
// and starts it at a point of the world. Absent from a scene, nothing floats and nothing fails.
#pragma once

#include <string_view>

#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Utility {

class FloatingText;

class FloatingTextSpawner : public MonoSingleton<FloatingTextSpawner> {
public:
    // The label started, or none when `poolTag` is empty (the feature is switched off in content), the
    // pool is missing (the pooler logs that) or its objects are no FloatingText.
    Engine::Ref<FloatingText> Spawn(std::string_view poolTag, const Engine::Vector3& worldPoint,
                                    std::string_view label, const Engine::Color& color);

    // The spawner of the scene, if it has one, asked to show a label; a convenience for the many callers
    // that would otherwise each test for it.
    static Engine::Ref<FloatingText> Show(std::string_view poolTag, const Engine::Vector3& worldPoint,
                                          std::string_view label, const Engine::Color& color);

    static void RegisterFields(Engine::Fields<FloatingTextSpawner>& fields);
};

} // namespace Brackwater::Utility
