// Writes the last frame a backend rendered to a PNG file.
#pragma once

#include <filesystem>
#include <string>

namespace Engine {

class RenderBackend;

class Screenshot {
public:
    // False, with `error` naming the file, when the backend keeps no pixels or the file cannot be written.
    static bool Write(RenderBackend& backend, const std::filesystem::path& file, std::string& error);
};

} // namespace Engine
