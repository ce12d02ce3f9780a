/*
 * Reads a backend's pixels back as 8-bit RGBA and encodes them as a PNG, reporting either failure
 * through `error`.
 */
#include "Engine/App/Screenshot.h"

#include <cstdint>
#include <vector>

#include "Engine/Render/RenderBackend.h"

// The PNG writer's implementation lives in this one file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine {

bool Screenshot::Write(RenderBackend& backend, const std::filesystem::path& file, std::string& error) {
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    // The byte count is multiplied as size_t so it cannot overflow int. A 2 by 2 image needs 16
    // bytes; a shorter buffer would be read past its end.
    if (!backend.ReadPixels(rgba, width, height) || width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        error = "cannot write the screenshot " + file.string() + ": the " + backend.Name() +
                " backend keeps no pixels";
        return false;
    }
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write the screenshot " + file.string();
        return false;
    }
    return true;
}

} // namespace Engine
