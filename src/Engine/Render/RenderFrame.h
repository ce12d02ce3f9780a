// Everything one frame draws, collected by the RenderSystem after the frame's destruction and handed to the
// backend. Careful: the pointers in it are valid only during RenderBackend::Render; a backend that caches
// GPU data keeps it by the asset's identity and checks the asset's Version() and liveness token itself.
//
// The lists are cleared, not freed, between frames, so a steady scene collects without allocating.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "Engine/Math/Types.h"

namespace Engine {

class Camera;
class Mesh;
class Material;
class Renderer;
class LineRenderer;
class ParticleSystem;

// One camera that looks at the frame, with the matrices of a left-handed, Y-up world: view space has +Z
// forward, and the projection maps it to OpenGL clip space (depth -1..1). Front faces stay clockwise on
// screen, so a GL backend sets glFrontFace(GL_CW).
struct CameraView {
    const Camera* camera = nullptr;
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0.0f};
    Color background = Color::Black();
    float depth = 0.0f; // cameras are listed from lowest depth (drawn first) to highest
};

struct MeshDraw {
    const Renderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    const Material* material = nullptr; // may be null: the backend's default look
    Matrix4 localToWorld{1.0f};
};

// The points come from line->Positions(); with line->useWorldSpace false they are in the space of
// localToWorld, otherwise localToWorld is the identity.
struct LineDraw {
    const LineRenderer* line = nullptr;
    const Material* material = nullptr;
    Matrix4 localToWorld{1.0f};
};

// The particles come from system->Particles(); local-space systems use localToWorld, world-space ones
// get the identity.
struct ParticleDraw {
    const ParticleSystem* system = nullptr;
    const Material* material = nullptr;
    Matrix4 localToWorld{1.0f};
};

// Screen-space pieces that the interface layer adds through a RenderCollector, in pixels with the origin at
// the bottom left, drawn after the world. Quads and texts share one drawing order: by `order`, then quads
// before texts, then list order (so pieces that leave `order` at 0 draw as listed, quads first).
struct ScreenQuad {
    // Corners: bottom-left, top-left, top-right, bottom-right (a rotated element keeps its shape).
    std::array<Vector2, 4> corners{};
    Color color = Color::White();
    std::string_view sprite; // a sprite the backend knows ("button", "coin", ...); empty: plain colour
    Vector2 uvMin{0.0f, 0.0f};
    Vector2 uvMax{1.0f, 1.0f};
    int order = 0;

    static ScreenQuad FromRect(Vector2 min, Vector2 max, Color color = Color::White()) {
        ScreenQuad quad;
        quad.corners = {min, Vector2{min.x, max.y}, max, Vector2{max.x, min.y}};
        quad.color = color;
        return quad;
    }
};

struct ScreenText {
    std::string_view text; // UTF-8
    Vector2 min{0.0f};     // the rectangle the text is laid out in, pixels from the bottom left
    Vector2 max{0.0f};
    float fontSize = 36.0f; // pixels
    Color color = Color::White();
    float alignX = 0.5f; // 0 left, 0.5 centre, 1 right
    float alignY = 0.5f; // 0 bottom, 0.5 middle, 1 top
    int order = 0;
};

// A flat picture in the world (a world canvas's health bar): drawn after the world's opaque surfaces,
// depth-tested, without writing depth.
struct WorldQuad {
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> corners{};
    Color color = Color::White();
    std::string_view sprite;
    Vector2 uvMin{0.0f, 0.0f};
    Vector2 uvMax{1.0f, 1.0f};
};

// A text label on a world canvas (the number on a health bar): laid out in its rectangle as a screen text
// is, in the rectangle's own units, then placed on the four world corners.
struct WorldText {
    std::string_view text;
    std::array<Vector3, 4> corners{}; // bottom-left, top-left, top-right, bottom-right
    Vector2 size{0.0f};               // the rectangle in the units fontSize is in
    float fontSize = 36.0f;
    Color color = Color::White();
};

// A soft round shadow on the ground under a character: a dark disc fading to nothing at `radius`, laid
// flat at `center` (the ground point under the character).
struct ShadowDraw {
    Vector3 center{0.0f};
    float radius = 0.5f;
    float opacity = 0.5f;
};

struct RenderFrame {
    unsigned long frameIndex = 0;
    // The view, which everything above is drawn in (screen pieces in its pixels), at viewX, viewY of the
    // drawable area; what lies beside it is filled with the border colour.
    int screenWidth = 0;
    int screenHeight = 0;
    int viewX = 0;
    int viewY = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    Color border = Color::Black();
    std::vector<CameraView> cameras;
    std::vector<MeshDraw> meshes;
    std::vector<LineDraw> lines;
    std::vector<ParticleDraw> particles;
    std::vector<ShadowDraw> shadows;
    std::vector<ScreenQuad> quads;
    std::vector<ScreenText> texts;
    std::vector<WorldQuad> worldQuads;
    std::vector<WorldText> worldTexts;

    void Clear() {
        cameras.clear();
        meshes.clear();
        lines.clear();
        particles.clear();
        shadows.clear();
        quads.clear();
        texts.clear();
        worldQuads.clear();
        worldTexts.clear();
    }
};

} // namespace Engine
