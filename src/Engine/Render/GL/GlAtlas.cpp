#include "Engine/Render/GL/GlAtlas.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cmath>
#include <functional>

namespace Engine {

namespace {

using Texel = Vector4;                         // straight (not premultiplied) RGBA, 0..1
using Shape = std::function<Texel(Vector2 p)>; // p runs -1..1 over the cell, y up

constexpr float Pixel = 2.0f / GlAtlas::CellSize;
constexpr int FontTop = 3 * GlAtlas::CellSize; // glyphs fill the atlas below the three rows of sprites

// Coverage of a shape at signed distance d (negative inside), smoothed over one texel.
float Cover(float d) {
    // On the edge, d = 0 gives 0.5; half a texel inside gives 1 and half a texel outside gives 0.
    return std::clamp(0.5f - d / Pixel, 0.0f, 1.0f);
}

float RoundBox(Vector2 p, Vector2 half, float radius) {
    // Folds the point into one quadrant and measures from the box shrunk by the radius. With half
    // 0.97 and radius 0.35, p = (0.97, 0) gives q = (0.35, -0.62) and a distance of 0, while the
    // centre gives -0.97.
    const Vector2 q = glm::abs(p) - half + radius;
    return glm::length(glm::max(q, Vector2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Capsule(Vector2 p, Vector2 a, Vector2 b, float radius) {
    const Vector2 pa = p - a, ba = b - a;
    // The fraction along a to b nearest to p, clamped so that the ends come out round. The two
    // ends must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - radius;
}

Texel Grey(float shade, float alpha) {
    return {shade, shade, shade, alpha};
}

// The settings switches' icons: a dark glyph on a white disc, as the help button draws its mark.
Texel OnDisc(Vector2 p, float glyph) {
    const Vector3 c = glm::mix(Vector3(1.0f), Vector3(0.15f, 0.2f, 0.3f), glyph);
    return Texel(c, Cover(glm::length(p) - 0.96f));
}

// A loudspeaker left of centre: its box and its cone.
float Speaker(Vector2 p) {
    const float box = RoundBox(p - Vector2(-0.36f, 0.0f), {0.12f, 0.16f}, 0.03f);
    const float x = p.x + 0.24f; // 0 where the cone leaves the box, 0.26 at its mouth
    const float cone = std::max({-x, x - 0.26f, (std::abs(p.y) - 0.16f - x) * 0.7f});
    return std::min(box, cone);
}

// Two sound waves spreading right of the speaker.
float Waves(Vector2 p) {
    const Vector2 q = p - Vector2(0.02f, 0.0f);
    const float r = glm::length(q);
    const float rings = std::min(std::abs(r - 0.3f), std::abs(r - 0.52f)) - 0.055f;
    const float sector = std::abs(std::atan2(q.y, q.x)) - 0.85f; // radians either side of the axis
    return std::max(rings, sector * r);
}

// A cross right of the speaker: the sound is off.
float Cross(Vector2 p) {
    const Vector2 c{0.38f, 0.0f};
    return std::min(Capsule(p, c + Vector2(-0.17f, -0.17f), c + Vector2(0.17f, 0.17f), 0.06f),
                    Capsule(p, c + Vector2(-0.17f, 0.17f), c + Vector2(0.17f, -0.17f), 0.06f));
}

// A phone, its screen cut out.
float Phone(Vector2 p) {
    const float body = RoundBox(p, {0.22f, 0.4f}, 0.07f);
    const float screen = RoundBox(p - Vector2(0.0f, 0.02f), {0.15f, 0.29f}, 0.02f);
    return std::max(body, -screen);
}

// The buzz either side of the phone.
float Buzz(Vector2 p) {
    const Vector2 q{std::abs(p.x), p.y};
    return std::min(Capsule(q, {0.36f, -0.18f}, {0.36f, 0.18f}, 0.045f),
                    Capsule(q, {0.5f, -0.1f}, {0.5f, 0.1f}, 0.045f));
}

// A musical note: an oval head, its stem and a flag.
float Note(Vector2 p) {
    const Vector2 head = (p - Vector2(-0.12f, -0.32f)) * Vector2(0.8f, 1.1f);
    return std::min({glm::length(head) - 0.15f, Capsule(p, {0.0f, -0.3f}, {0.0f, 0.45f}, 0.045f),
                     Capsule(p, {0.0f, 0.45f}, {0.26f, 0.2f}, 0.045f)});
}

// A slash across a glyph, with a gap of the disc's white around it: the switch is off.
float Slash(Vector2 p) {
    return Capsule(p, {-0.5f, 0.5f}, {0.5f, -0.5f}, 0.06f);
}

} // namespace

GlAtlas::~GlAtlas() {
    if (_texture) glDeleteTextures(1, &_texture);
}

bool GlAtlas::Create(const std::string& fontPath, std::string& error) {
    std::vector<std::uint8_t> alpha(static_cast<size_t>(Size) * Size, 0);
    // A font that fails to load returns before any GL object is made.
    if (!_font.Load(fontPath, alpha, Size, Size, 0, FontTop, Size, Size - FontTop, error)) return false;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(Size) * Size * 4, 0);
    // Starts at the first glyph row; the rows above belong to DrawSprites. Colour is white even
    // where alpha is 0, so linear filtering does not darken the glyph edges.
    for (size_t i = static_cast<size_t>(FontTop) * Size; i < alpha.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    DrawSprites(rgba);

    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    // Declares the rows tightly packed, whatever alignment was set before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Size, Size, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (const GLenum fault = glGetError(); fault != GL_NO_ERROR) {
        error = "uploading the sprite atlas failed with GL error " + std::to_string(fault);
        return false;
    }
    return true;
}

const GlAtlas::Cell* GlAtlas::Sprite(std::string_view name) const {
    // The names must match exactly. The result points into _sprites and holds only while that
    // container is unchanged.
    for (const auto& [spriteName, cell] : _sprites)
        if (spriteName == name) return &cell;
    return nullptr;
}

void GlAtlas::DrawSprites(std::vector<std::uint8_t>& rgba) {
    const std::vector<std::uint8_t> question = _font.Rasterise('?', CellSize * 0.72f, CellSize, CellSize);
    int questionRow = 0; // the help cell's texel being drawn, to read the glyph beside it
    int questionColumn = 0;

    const std::pair<const char*, Shape> shapes[] = {
        {"white", [](Vector2) { return Texel(1.0f); }},
        {"soft",
         [](Vector2 p) {
             const float a = std::clamp(1.0f - glm::length(p), 0.0f, 1.0f);
             return Grey(1.0f, a * a * (3.0f - 2.0f * a));
         }},
        {"circle", [](Vector2 p) { return Grey(1.0f, Cover(glm::length(p) - 0.96f)); }},
        {"ring", [](Vector2 p) { return Grey(1.0f, Cover(std::abs(glm::length(p) - 0.8f) - 0.15f)); }},
        {"rounded",
         [](Vector2 p) {
             return Grey(1.0f, Cover(RoundBox(p, {0.97f, 0.97f}, 0.35f)));
         }},
        {"button",
         [](Vector2 p) {
             const float d = RoundBox(p, {0.97f, 0.97f}, 0.3f);
             // A lighter top and a darker border read as a raised panel under any tint.
             const float shade = d > -0.09f ? 0.62f : 0.82f + 0.18f * (p.y + 1.0f) * 0.5f;
             return Grey(shade, Cover(d));
         }},
        {"coin",
         [](Vector2 p) {
             const float r = glm::length(p);
             Vector3 c = r > 0.76f ? Vector3(0.80f, 0.55f, 0.10f) : Vector3(1.0f, 0.80f, 0.22f);
             if (std::abs(r - 0.5f) < 0.04f) c = {0.88f, 0.64f, 0.14f};
             if (r <= 0.76f) c += 0.15f * std::max(0.0f, glm::dot(p, Vector2(-0.7f, 0.7f)));
             return Texel(glm::min(c, Vector3(1.0f)), Cover(r - 0.96f));
         }},
        {"hand",
         [](Vector2 p) {
             const float finger = Capsule(p, {-0.12f, -0.1f}, {-0.12f, 0.72f}, 0.17f);
             const float palm = RoundBox(p - Vector2(0.1f, -0.45f), {0.42f, 0.4f}, 0.2f);
             const float thumb = Capsule(p, {-0.3f, -0.4f}, {-0.58f, -0.08f}, 0.13f);
             const float d = std::min({finger, palm, thumb});
             return Grey(d > -0.07f ? 0.15f : 1.0f, Cover(d));
         }},
        {"help",
         [&](Vector2 p) {
             const float glyph =
                 question[static_cast<size_t>(questionRow) * CellSize + questionColumn] / 255.0f;
             const Vector3 c = glm::mix(Vector3(1.0f), Vector3(0.15f, 0.2f, 0.3f), glyph);
             return Texel(c, Cover(glm::length(p) - 0.96f));
         }},
        {"sound-on", [](Vector2 p) { return OnDisc(p, Cover(std::min(Speaker(p), Waves(p)))); }},
        {"sound-off", [](Vector2 p) { return OnDisc(p, Cover(std::min(Speaker(p), Cross(p)))); }},
        {"vibration-on", [](Vector2 p) { return OnDisc(p, Cover(std::min(Phone(p), Buzz(p)))); }},
        {"vibration-off",
         [](Vector2 p) {
             const float slash = Slash(p);
             return OnDisc(p, Cover(std::min(std::max(Phone(p), -(slash - 0.07f)), slash)));
         }},
        {"music-on", [](Vector2 p) { return OnDisc(p, Cover(Note(p))); }},
        {"music-off",
         [](Vector2 p) {
             const float slash = Slash(p);
             return OnDisc(p, Cover(std::min(std::max(Note(p), -(slash - 0.07f)), slash)));
         }},
        {"joystick-base",
         [](Vector2 p) {
             const float r = glm::length(p);
             return Grey(1.0f, Cover(r - 0.96f) * (0.85f - 0.55f * Cover(r - 0.84f)));
         }},
        {"joystick-knob",
         [](Vector2 p) { return Grey(0.85f + 0.15f * (p.y + 1.0f) * 0.5f, Cover(glm::length(p) - 0.96f)); }},
    };

    int index = 0;
    for (const auto& [name, shape] : shapes) {
        const int cx = (index % (Size / CellSize)) * CellSize, cy = (index / (Size / CellSize)) * CellSize;
        ++index;
        for (int row = 0; row < CellSize; ++row)
            for (int column = 0; column < CellSize; ++column) {
                questionRow = row;
                questionColumn = column;
                const Vector2 p{(column + 0.5f) * Pixel - 1.0f, 1.0f - (row + 0.5f) * Pixel};
                const Texel t = glm::clamp(shape(p), Texel(0.0f), Texel(1.0f));
                std::uint8_t* out = &rgba[(static_cast<size_t>(cy + row) * Size + cx + column) * 4];
                for (int k = 0; k < 4; ++k)
                    out[k] = static_cast<std::uint8_t>(std::lround(t[k] * 255.0f));
            }
        // Half a texel in from the edges, so filtering never reaches the next cell.
        const float inset = 1.0f / Size;
        Cell cell{{cx / float(Size) + inset, (cy + CellSize) / float(Size) - inset},
                  {(cx + CellSize) / float(Size) - inset, cy / float(Size) + inset}};
        if (std::string_view(name) == "white") {
            const Vector2 centre = (cell.uvMin + cell.uvMax) * 0.5f;
            _white = {centre, centre};
        }
        _sprites.emplace_back(name, cell);
    }
}

} // namespace Engine
