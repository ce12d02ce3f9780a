// The interface's typeface: a TrueType font read once and baked into an alpha bitmap at one pixel size,
// then laid out as textured quads at any size. Only the GL backend uses it (it holds no GL object).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Math/Types.h"

namespace Engine {

class GlFont {
public:
    // One glyph quad: pixel corners (y up) and the atlas texture coordinates of its picture.
    struct GlyphQuad {
        Vector2 min, max;
        Vector2 uvMin, uvMax;
    };

    GlFont();
    ~GlFont();
    GlFont(const GlFont&) = delete;
    GlFont& operator=(const GlFont&) = delete;

    // The font file to use: $TARNFIELD_FONT when set, else DejaVu Sans Bold, else DejaVu Sans.
    static std::string DefaultPath();

    // Reads `path` and bakes its Latin glyphs into `alpha` (one byte per pixel, rows of `atlasWidth`),
    // the rectangle at (x, y) of size w x h. Texture coordinates are of the whole atlas. False with a
    // reason in `error` when the file is missing or no font, or the glyphs do not fit.
    bool Load(const std::string& path, std::span<std::uint8_t> alpha, int atlasWidth, int atlasHeight, int x,
              int y, int w, int h, std::string& error);

    // Rasterises one codepoint at `pixelHeight` into a w x h bitmap, centred; for pictures that carry a
    // character (the help sprite's "?").
    std::vector<std::uint8_t> Rasterise(int codepoint, float pixelHeight, int w, int h) const;

    // Lays `text` (UTF-8, '\n' breaks lines) out in the rectangle min..max at `size` pixels, aligned by
    // alignX/alignY (0 left/bottom .. 1 right/top), appending one quad per visible glyph to `out`.
    void Layout(std::string_view text, Vector2 min, Vector2 max, float size, float alignX, float alignY,
                std::vector<GlyphQuad>& out) const;

    // Width of one line of `text` at `size` pixels.
    float LineWidth(std::string_view text, float size) const;

private:
    struct Glyph;
    const Glyph* Find(std::uint32_t codepoint) const;

    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Engine
