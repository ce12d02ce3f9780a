/*
 * Bakes a TrueType font into an alpha bitmap at one pixel size and turns text into textured quads
 * at other sizes. Load packs the code ranges into a rectangle of the caller's bitmap and records
 * their metrics, which the other methods read, so it has to succeed before text is measured or
 * laid out. Layout decodes UTF-8, looks each codepoint up through Find, and scales the baked
 * offsets and advances by size / BakeSize. LineWidth adds up the same advances, which keeps
 * alignment in step with what is drawn.
 */
#include "Engine/Render/GL/GlFont.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace Engine {

namespace {

constexpr float BakeSize = 56.0f; // pixels; larger texts are scaled up from it, which stays sharp enough
// Printable ASCII, Latin-1, and the dashes, quotes, bullet and ellipsis of general punctuation.
constexpr int FirstRanges[] = {32, 160, 0x2010};
// The last codes are 32 + 95 - 1 = 126, 160 + 96 - 1 = 255 and 0x2010 + 23 - 1 = 0x2026. Entry r
// belongs to FirstRanges[r].
constexpr int RangeLengths[] = {95, 96, 23};
constexpr int RangeCount = 3;

// Decodes one UTF-8 sequence at text[i], advancing i; a broken sequence yields U+FFFD.
std::uint32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    // The lead byte tells how many bytes follow; a stray continuation byte (0x80 to 0xBF) gives
    // -1.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The shifted mask keeps the lead byte's payload bits. For E2 80 A6, extra is 2 and the mask
    // 0x0F, so cp goes 2, 0x80, 0x2026.
    std::uint32_t cp = lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The offending byte is not consumed, so the next call starts on it and a cut sequence
        // does not swallow the character after it.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    return cp;
}

} // namespace

struct GlFont::Glyph {
    stbtt_packedchar packed;
};

// `info` points into `file` rather than owning a copy, so the bytes must stay in place as long as
// glyphs are rasterised.
struct GlFont::Impl {
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    std::vector<Glyph> packed[RangeCount];
    // x and y are the corner of the font's rectangle in the atlas; packed glyph coordinates are
    // relative to it.
    int atlasWidth = 1, atlasHeight = 1, x = 0, y = 0;
    float ascent = 0, descent = 0, lineGap = 0; // at BakeSize
};

GlFont::GlFont() : _impl(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
GlFont::~GlFont() = default;

// An empty variable counts as unset. The last path is returned unchecked; Load reports it if it
// cannot be read.
std::string GlFont::DefaultPath() {
    if (const char* path = std::getenv("TARNFIELD_FONT"); path && *path) return path;
    const std::string bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    if (std::ifstream(bold).good()) return bold;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool GlFont::Load(const std::string& path, std::span<std::uint8_t> alpha, int atlasWidth, int atlasHeight,
                  int x, int y, int w, int h, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + path +
                " (install the package fonts-dejavu-core, or name a TrueType font in TARNFIELD_FONT)";
        return false;
    }
    Impl& f = *_impl;
    f.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The font reader trusts its input: a file without a font signature (offset -1) is refused before it
    // is parsed.
    const int offset = f.file.size() >= 12 ? stbtt_GetFontOffsetForIndex(f.file.data(), 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&f.info, f.file.data(), offset)) {
        error = "the font " + path + " is not a TrueType font";
        return false;
    }
    stbtt_pack_context pack;
    // Packing starts at the rectangle's first byte but steps by whole atlas rows: with x = 10, y =
    // 2 and a width of 1024 that is byte 2058. One pixel of padding keeps filtering from mixing
    // neighbouring glyphs.
    if (!stbtt_PackBegin(&pack, alpha.data() + static_cast<size_t>(y) * atlasWidth + x, w, h, atlasWidth, 1,
                         nullptr)) {
        error = "cannot bake the font " + path;
        return false;
    }
    stbtt_PackSetOversampling(&pack, 1, 1);
    bool fitted = true;
    std::vector<stbtt_packedchar> range;
    for (int r = 0; r < RangeCount; ++r) {
        range.assign(RangeLengths[r], stbtt_packedchar{});
        // The call stands before `&& fitted` so that each range is still packed after an earlier
        // one failed, while one failure keeps the result false.
        fitted = stbtt_PackFontRange(&pack, f.file.data(), 0, BakeSize, FirstRanges[r], RangeLengths[r],
                                     range.data()) &&
                 fitted;
        f.packed[r].clear();
        for (const stbtt_packedchar& p : range)
            f.packed[r].push_back(Glyph{p});
    }
    stbtt_PackEnd(&pack);
    if (!fitted) {
        error = "the glyphs of " + path + " do not fit the atlas";
        return false;
    }
    f.atlasWidth = atlasWidth;
    f.atlasHeight = atlasHeight;
    f.x = x;
    f.y = y;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f.info, &ascent, &descent, &gap);
    // This scale makes ascent minus descent equal BakeSize, so a single line laid out at `size` is
    // `size` pixels high. Descent is normally negative.
    const float scale = stbtt_ScaleForPixelHeight(&f.info, BakeSize);
    f.ascent = ascent * scale;
    f.descent = descent * scale;
    f.lineGap = gap * scale;
    return true;
}

std::vector<std::uint8_t> GlFont::Rasterise(int codepoint, float pixelHeight, int w, int h) const {
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * h, 0);
    const float scale = stbtt_ScaleForPixelHeight(&_impl->info, pixelHeight);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&_impl->info, codepoint, scale, scale, &x0, &y0, &x1, &y1);
    // A glyph larger than the bitmap is cut to it; one without a picture, such as a space, leaves
    // the bitmap all zero.
    const int gw = std::min(x1 - x0, w), gh = std::min(y1 - y0, h);
    if (gw <= 0 || gh <= 0) return out;
    const int ox = (w - gw) / 2, oy = (h - gh) / 2;
    stbtt_MakeCodepointBitmap(&_impl->info, out.data() + static_cast<size_t>(oy) * w + ox, gw, gh, w, scale,
                              scale, codepoint);
    return out;
}

// Gives the baked glyph, or that of '?' for a codepoint outside the ranges, U+FFFD included. The
// recursion ends after one step because '?' lies in the first range, at index 63 - 32 = 31.
const GlFont::Glyph* GlFont::Find(std::uint32_t codepoint) const {
    for (int r = 0; r < RangeCount; ++r) {
        const auto first = static_cast<std::uint32_t>(FirstRanges[r]);
        if (codepoint >= first && codepoint < first + RangeLengths[r])
            return &_impl->packed[r][codepoint - first];
    }
    return codepoint == ' ' ? nullptr : Find('?');
}

// Sums advances at BakeSize and scales once at the end: advances of 30 and 26 at size 28 give 56 *
// 28 / 56 = 28.
float GlFont::LineWidth(std::string_view text, float size) const {
    float width = 0;
    for (size_t i = 0; i < text.size();) {
        const std::uint32_t cp = NextCodepoint(text, i);
        if (cp == '\n') break;
        if (const Glyph* g = Find(cp)) width += g->packed.xadvance;
    }
    return width * size / BakeSize;
}

void GlFont::Layout(std::string_view text, Vector2 min, Vector2 max, float size, float alignX, float alignY,
                    std::vector<GlyphQuad>& out) const {
    if (_impl->packed[0].empty() || size <= 0) return;
    const Impl& f = *_impl;
    const float scale = size / BakeSize;
    const float lineHeight = (f.ascent - f.descent + f.lineGap) * scale;
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const float blockHeight = (f.ascent - f.descent) * scale + (lines - 1) * lineHeight;
    // alignY shares out the free height. In a rectangle from 0 to 100, a block 40 high with alignY
    // 0.5 has its top at 60 * 0.5 + 40 = 70 and its bottom at 30.
    const float top = min.y + (max.y - min.y - blockHeight) * alignY + blockHeight;
    float baseline = top - f.ascent * scale;
    size_t lineStart = 0;
    // `<=` lets empty text and a trailing newline still form a last, empty line, matching the
    // count in `lines`; lineStart then becomes size + 1 and ends the loop.
    while (lineStart <= text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        float penX = min.x + (max.x - min.x - LineWidth(line, size)) * alignX;
        for (size_t i = 0; i < line.size();) {
            const Glyph* g = Find(NextCodepoint(line, i));
            if (!g) {
                if (const Glyph* space = Find(' ')) penX += space->packed.xadvance * scale;
                continue;
            }
            const stbtt_packedchar& p = g->packed;
            // A glyph with no picture adds no quad but still moves the pen.
            if (p.x1 > p.x0 && p.y1 > p.y0) {
                GlyphQuad q;
                // Baked offsets run y down from the baseline; the screen runs y up.
                q.min = {penX + p.xoff * scale, baseline - p.yoff2 * scale};
                q.max = {penX + p.xoff2 * scale, baseline - p.yoff * scale};
                // Texture rows run from the atlas top, like the bitmap rows.
                q.uvMin = {(f.x + p.x0) / float(f.atlasWidth), (f.y + p.y1) / float(f.atlasHeight)};
                // With f.y = 512, y0 = 10 and y1 = 50 in an atlas 1024 high, the quad's top
                // samples v = 522 / 1024 and its bottom v = 562 / 1024.
                q.uvMax = {(f.x + p.x1) / float(f.atlasWidth), (f.y + p.y0) / float(f.atlasHeight)};
                out.push_back(q);
            }
            penX += p.xadvance * scale;
        }
        baseline -= lineHeight;
        lineStart = lineEnd + 1;
    }
}

} // namespace Engine
