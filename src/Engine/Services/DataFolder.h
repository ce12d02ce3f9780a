// Where the game keeps its files on this machine (preferences, the analytics log): the folder given with
// --data-dir, else $XDG_DATA_HOME/tarnfield, else $HOME/.local/share/tarnfield.
#pragma once

#include <filesystem>

namespace Engine {

class DataFolder {
public:
    // The folder named on the command line (--data-dir); a relative path is taken from the current
    // directory at the time of the call. An empty path removes the override.
    static void SetOverride(const std::filesystem::path& folder);
    static const std::filesystem::path& Override();

    // The folder the rules above choose, without touching the disk.
    static std::filesystem::path Resolve();

    // The chosen folder, created with its parents when missing. A folder that cannot be created is logged
    // as an error and still returned: the stores then keep their data in memory and retry later.
    static std::filesystem::path Path();
};

} // namespace Engine
