// The state of one content file while the loader reads it: its name, what inner references mean in it,
// the references still to be checked once its whole tree is known, and the objects that a copy of its
// tree makes at run time. Internal to the content loader.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Engine {

class ContentLoader;

enum class ReferenceScope {
    Template, // paths start at the template's root: "." or "Arm/Hand"
    Scene,    // paths start with the name of a top-level object: "Canvas/Joystick"
    None,     // assets: shared by every scene, so they cannot point into one
};

struct PendingReference {
    std::string jsonPath;
    std::string path;
    std::string targetType;
};

struct ContentFile {
    ContentLoader& loader;
    std::string name; // relative to the content folder
    ReferenceScope scope;
    std::vector<PendingReference> references;
    // Objects the components of one copy of the file's tree make at run time: the copies of pools
    // (FieldOption::CopiesOf), its own and those of the templates it inlines.
    size_t copiedObjects;
};

} // namespace Engine
