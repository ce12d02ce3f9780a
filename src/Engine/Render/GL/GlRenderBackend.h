// Draws RenderFrames with OpenGL ES 3.0 (so phones and WebGL 2 run it unchanged) into the framebuffer bound
// when Render is called: each camera over the world, then the screen interface on top.
//
// Meshes are batched: draws sorted by (shader, material, mesh) go out as one instanced call per run.
// GPU buffers are cached by mesh identity and liveness token, uploaded again when the mesh's Version()
// changes and freed once the mesh asset is gone. Must be made, used and destroyed with the same GL context
// current.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Render/GL/GlAtlas.h"
#include "Engine/Render/RenderBackend.h"

namespace Engine {

class GlRenderBackend : public RenderBackend {
public:
    // Needs a current GL ES 3 context. Null with the reason in `error` when a shader does not compile or
    // the font cannot be read.
    static std::unique_ptr<GlRenderBackend> Create(std::string& error);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    void Render(const RenderFrame& frame) override;
    const char* Name() const override { return "gl"; }
    int DrawCalls() const override { return _drawCalls; }
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;

    // Meshes with GPU buffers held (for tests of the cache).
    size_t CachedMeshCount() const { return _meshes.size(); }

private:
    GlRenderBackend() = default;
    bool Init(std::string& error);

    // How a material is drawn; the order is the drawing order of the world's surfaces.
    enum class Shading { Lit, Unlit, Transparent, TransparentUnlit };

    struct GpuMesh {
        std::shared_ptr<LifeToken> token; // the mesh is alive while token->object is set
        unsigned version = 0;
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
    };
    struct MeshItem {
        Shading shading;
        const Material* material;
        const Mesh* mesh;
        const MeshDraw* draw;
        float distance; // from the camera, for transparent surfaces
    };
    struct Vertex { // the flat pieces: lines, particles, shadows, quads, text
        float x, y, z, u, v, r, g, b, a;
    };

    const GpuMesh* Upload(const Mesh& mesh);
    void DropDeadMeshes();
    void DrawMeshRuns(const std::vector<MeshItem>& items, const Matrix4& viewProjection);
    void FlushVertices(const Matrix4& viewProjection);
    void AddQuad(const Vector3 (&corners)[4], Vector2 uvMin, Vector2 uvMax, const Color& color);
    const GlAtlas::Cell& SpriteCell(std::string_view name);
    void DrawScreen(const RenderFrame& frame);

    unsigned _meshProgram = 0, _flatProgram = 0;
    int _meshViewProjection = -1, _meshLit = -1, _flatViewProjection = -1;
    unsigned _instanceBuffer = 0, _flatVao = 0, _flatBuffer = 0;
    GlAtlas _atlas;
    std::unordered_map<const Mesh*, GpuMesh> _meshes;
    std::set<std::string, std::less<>> _warnedSprites;
    // Scratch reused every frame, so a steady scene does not allocate.
    std::vector<MeshItem> _opaque, _transparent;
    std::vector<float> _instances;
    std::vector<Vertex> _vertices;
    std::vector<Vector3> _points;
    std::vector<GlFont::GlyphQuad> _glyphs;
    std::vector<Vector3> _normals;
    int _drawCalls = 0;
    int _width = 0, _height = 0;                 // the view
    int _drawableWidth = 0, _drawableHeight = 0; // the whole area, the view and its border
};

} // namespace Engine
