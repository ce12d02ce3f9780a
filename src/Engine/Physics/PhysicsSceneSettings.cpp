/*
 * Reading and applying are separate: Read checks the layer pairs and returns a function, and the
 * ignore masks change only when that function runs.
 */
#include "Engine/Physics/PhysicsSceneSettings.h"

#include <fmt/format.h>
#include <utility>
#include <vector>

#include "Engine/Content/ContentRegistry.h"
#include "Engine/Content/FieldReader.h"
#include "Engine/Physics/Physics.h"

namespace Engine {

void PhysicsSceneSettings::Register() {
    ContentRegistry::SceneSection("physics", &PhysicsSceneSettings::Read);
}

std::function<void()> PhysicsSceneSettings::Read(const FieldReader& section) {
    section.ExpectKeys({"ignoreLayerCollisions"});
    std::vector<std::pair<int, int>> ignored;
    if (section.Has("ignoreLayerCollisions")) {
        const FieldReader list = section.Member("ignoreLayerCollisions");
        for (size_t i = 0, n = list.Size(); i < n; ++i) {
            const FieldReader pair = list.Element(i);
            if (pair.Size() != 2) pair.Fail(fmt::format("expected two layer names, got {}", pair.Text()));
            ignored.emplace_back(pair.Element(0).ReadLayer(), pair.Element(1).ReadLayer());
        }
    }
    // The function owns the moved list, so it does not depend on the section reader. When the key
    // is absent or its list empty, it changes nothing; pairs already ignored stay so.
    return [ignored = std::move(ignored)] {
        for (const auto& [a, b] : ignored)
            Physics::IgnoreLayerCollision(a, b);
    };
}

} // namespace Engine
