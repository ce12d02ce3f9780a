// The one texture of the GL backend's flat pieces: the interface sprites, drawn procedurally at start-up
// ("button", "coin", "hand", "help", "joystick-base", "joystick-knob", the settings switches' "sound-on",
// "sound-off", "music-on", "music-off", "vibration-on" and "vibration-off", "circle", "ring", "rounded",
// and "soft" for particles and shadows), a white cell for plain colour, and the font's glyphs. One texture
// lets every interface piece, text included, go out in one draw call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Math/Types.h"
#include "Engine/Render/GL/GlFont.h"

namespace Engine {

class GlAtlas {
public:
    struct Cell {
        Vector2 uvMin, uvMax; // uvMin is the picture's bottom-left
    };

    GlAtlas() = default;
    ~GlAtlas();
    GlAtlas(const GlAtlas&) = delete;
    GlAtlas& operator=(const GlAtlas&) = delete;

    // Needs a current GL context. Draws the sprites, bakes the font at `fontPath` and uploads the texture;
    // false with the reason in `error`.
    bool Create(const std::string& fontPath, std::string& error);

    unsigned Texture() const { return _texture; }
    const GlFont& Font() const { return _font; }

    // The cell of a named sprite; null for a name it does not know.
    const Cell* Sprite(std::string_view name) const;
    // A texel of plain white, for untextured pieces.
    const Cell& White() const { return _white; }

    static constexpr int Size = 1024;
    static constexpr int CellSize = 128;

private:
    void DrawSprites(std::vector<std::uint8_t>& rgba);

    GlFont _font;
    unsigned _texture = 0;
    std::vector<std::pair<std::string, Cell>> _sprites;
    Cell _white;
};

} // namespace Engine
