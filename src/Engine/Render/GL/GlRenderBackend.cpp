#include "Engine/Render/GL/GlRenderBackend.h"

#include <GLES3/gl3.h>
#include <algorithm>
#include <cstddef>
#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/ParticleSystem.h"

namespace Engine {

namespace {

// Per-vertex: position (0), normal (1). Per instance: model matrix columns (2..5), colour (6).
constexpr const char* MeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 aModel;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * (aModel * vec4(aPosition, 1.0));
    vNormal = mat3(transpose(inverse(aModel))) * aNormal;
    vColor = aColor;
}
)";

// uLit chooses between the plain colour (0) and the lit one (1). A face turned away from the light
// keeps 0.55 of its colour; one pointing straight up has d of about 0.83 and gets 0.55 + 0.5 *
// 0.83, about 0.97. The normal is normalised again because interpolation shortens it.
constexpr const char* MeshFragmentShader = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec4 vColor;
uniform float uLit;
out vec4 fragColor;
// One directional light from above and behind a camera that looks along +Z, plus ambient.
const vec3 towardLight = normalize(vec3(0.35, 0.85, -0.45));
const float ambient = 0.55;
const float diffuse = 0.5;
void main() {
    float d = max(dot(normalize(vNormal), towardLight), 0.0);
    vec3 lit = vColor.rgb * (ambient + diffuse * d);
    fragColor = vec4(mix(vColor.rgb, lit, uLit), vColor.a);
}
)";

// The flat pieces: position (0), atlas coordinates (1), colour (2).
constexpr const char* FlatVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

// The limit lies just above one step of an 8-bit channel: 1/255 is about 0.0039 and is discarded,
// 2/255 is kept.
constexpr const char* FlatFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    fragColor = texture(uAtlas, vUv) * vColor;
    // Fully clear texels write no depth either, so a line's or sprite's empty corners hide nothing.
    if (fragColor.a < 0.004) discard;
}
)";

// 16 + 4 floats, 80 bytes per instance. DrawMeshRuns writes and addresses the buffer in this
// layout, so a new attribute changes both.
constexpr int InstanceFloats = 20;  // model matrix and colour
constexpr float ShadowLift = 0.02f; // above the ground, so the disc does not fight with it for depth

// Returns a shader the caller must delete, or 0 with the compiler's log in `error`, cut to fit the
// buffer.
GLuint Compile(GLenum kind, const char* source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = fmt::format("a {} shader does not compile: {}",
                            kind == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a program the caller owns, or 0 with `error` set; each failing path deletes what was
// made before it.
GLuint Link(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vertex) return 0;
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here and goes away with the program, so the
    // failing path below has just the program to delete.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = fmt::format("a shader program does not link: {}", log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

Color Multiply(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// With a buffer bound, GL reads the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

} // namespace

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(std::string& error) {
    std::unique_ptr<GlRenderBackend> backend(new GlRenderBackend());
    // On failure the backend is destroyed here, and its destructor releases the GL objects Init
    // had already made.
    if (!backend->Init(error)) return nullptr;
    return backend;
}

bool GlRenderBackend::Init(std::string& error) {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version) {
        error = "no GL context is current";
        return false;
    }
    // "OpenGL ES " is ten characters long, so the character at index 10 is the major version: '2'
    // compares below "3" and is refused, '3' passes.
    if (std::string_view(version).find("OpenGL ES") == std::string_view::npos ||
        std::string_view(version).substr(10, 1) < "3") {
        error = fmt::format("the GL context is {}; OpenGL ES 3.0 or later is needed", version);
        return false;
    }
    _meshProgram = Link(MeshVertexShader, MeshFragmentShader, error);
    if (!_meshProgram) return false;
    _flatProgram = Link(FlatVertexShader, FlatFragmentShader, error);
    if (!_flatProgram) return false;
    _meshViewProjection = glGetUniformLocation(_meshProgram, "uViewProjection");
    _meshLit = glGetUniformLocation(_meshProgram, "uLit");
    _flatViewProjection = glGetUniformLocation(_flatProgram, "uViewProjection");
    // glUniform1i writes to the program in use, so this comes first. The sampler then stays on
    // unit 0, the unit FlushVertices binds the atlas to.
    glUseProgram(_flatProgram);
    glUniform1i(glGetUniformLocation(_flatProgram, "uAtlas"), 0);

    if (!_atlas.Create(GlFont::DefaultPath(), error)) return false;

    glGenBuffers(1, &_instanceBuffer);
    glGenVertexArrays(1, &_flatVao);
    glGenBuffers(1, &_flatBuffer);
    glBindVertexArray(_flatVao);
    // Each glVertexAttribPointer call stores the currently bound array buffer in the vertex array,
    // so _flatBuffer has to be bound before the attributes are described.
    glBindBuffer(GL_ARRAY_BUFFER, _flatBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), Offset(offsetof(Vertex, r)));
    glBindVertexArray(0);
    // GL keeps an error until it is asked for, so one query here covers the setup calls above.
    if (const GLenum fault = glGetError(); fault != GL_NO_ERROR) {
        error = fmt::format("setting up the GL backend failed with GL error {:#x}", fault);
        return false;
    }
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    for (auto& [mesh, gpu] : _meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertexBuffer);
        glDeleteBuffers(1, &gpu.indexBuffer);
    }
    if (_flatVao) glDeleteVertexArrays(1, &_flatVao);
    if (_flatBuffer) glDeleteBuffers(1, &_flatBuffer);
    if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
    if (_meshProgram) glDeleteProgram(_meshProgram);
    if (_flatProgram) glDeleteProgram(_flatProgram);
}

// Gives the GPU copy of a mesh, uploading it on first sight or when its token or version has
// changed. The cache is keyed by address. An upload changes the array buffer binding and leaves no
// vertex array bound, so callers bind theirs afterwards.
const GlRenderBackend::GpuMesh* GlRenderBackend::Upload(const Mesh& mesh) {
    GpuMesh& gpu = _meshes[&mesh];
    // A new mesh at the address of a freed one has another token: it is uploaded like a first sight.
    if (gpu.vao && gpu.token == mesh.Token() && gpu.version == mesh.Version()) return &gpu;
    // Made once per entry. A later version only refills the two buffers; their names stay the
    // same, so the layout stored here remains valid.
    if (!gpu.vao) {
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertexBuffer);
        glGenBuffers(1, &gpu.indexBuffer);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), Offset(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), Offset(3 * sizeof(float)));
        // The index buffer binding is part of the vertex array, so it must be bound while that
        // array is; the refill below then reaches it without binding it again.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
        // The model matrix takes locations 2 to 5, one per column, and the colour 6. Divisor 1
        // advances them once per instance; their pointers are set for each run in DrawMeshRuns.
        for (GLuint attribute = 2; attribute <= 6; ++attribute) {
            glEnableVertexAttribArray(attribute);
            glVertexAttribDivisor(attribute, 1);
        }
        glBindVertexArray(0);
    }
    gpu.token = mesh.Token();
    gpu.version = mesh.Version();

    const auto& vertices = mesh.Vertices();
    const auto& triangles = mesh.Triangles();
    if (mesh.HasNormals()) {
        _normals.assign(mesh.Normals().begin(), mesh.Normals().end());
    } else {
        // Worked out as the asset would, without editing it; a vertex no face uses points up.
        Mesh::SmoothNormals(vertices, triangles, _normals);
        for (Vector3& n : _normals)
            if (n == Vector3(0.0f)) n = Vector3(0, 1, 0);
    }
    // Six floats per vertex, 24 bytes, the stride described above: vertex 2 starts at byte 48 and
    // its normal at byte 60.
    std::vector<float> interleaved;
    interleaved.reserve(vertices.size() * 6);
    for (size_t i = 0; i < vertices.size(); ++i) {
        interleaved.insert(interleaved.end(), {vertices[i].x, vertices[i].y, vertices[i].z});
        interleaved.insert(interleaved.end(), {_normals[i].x, _normals[i].y, _normals[i].z});
    }
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    // The indices are uploaded as int and drawn as GL_UNSIGNED_INT; both are four bytes wide, and
    // non-negative values have the same bits.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(int)),
                 triangles.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    gpu.indexCount = static_cast<int>(triangles.size());
    return &gpu;
}

// Frees the GPU copies whose token no longer names an object. The map's key may be the address of
// a destroyed mesh, so only the token is consulted and the key is never dereferenced.
void GlRenderBackend::DropDeadMeshes() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.token && it->second.token->object) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertexBuffer);
        glDeleteBuffers(1, &it->second.indexBuffer);
        it = _meshes.erase(it);
    }
}

// Uploads the instance data of all items at once, then draws each stretch of neighbours with equal
// shading, material and mesh in one instanced call. The order of items is kept: meshes A A B A
// take three calls. The items point into the frame, which must outlive the call.
void GlRenderBackend::DrawMeshRuns(const std::vector<MeshItem>& items, const Matrix4& viewProjection) {
    if (items.empty()) return;
    _instances.clear();
    for (const MeshItem& item : items) {
        // glm stores matrices column by column, so the 16 floats match the four vec4 attributes as
        // they lie.
        const float* m = glm::value_ptr(item.draw->localToWorld);
        _instances.insert(_instances.end(), m, m + 16);
        const Color c = item.material ? item.material->color : Color(0.8f, 0.8f, 0.8f, 1.0f);
        _instances.insert(_instances.end(), {c.r, c.g, c.b, c.a});
    }
    glUseProgram(_meshProgram);
    glUniformMatrix4fv(_meshViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_instances.size() * sizeof(float)),
                 _instances.data(), GL_STREAM_DRAW);
    for (size_t start = 0; start < items.size();) {
        const MeshItem& first = items[start];
        size_t end = start + 1;
        while (end < items.size() && items[end].shading == first.shading &&
               items[end].material == first.material && items[end].mesh == first.mesh)
            ++end;
        const bool transparent =
            first.shading == Shading::Transparent || first.shading == Shading::TransparentUnlit;
        const bool lit = first.shading == Shading::Lit || first.shading == Shading::Transparent;
        glUniform1f(_meshLit, lit ? 1.0f : 0.0f);
        if (transparent)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        // Transparent items are still tested against depth but do not write it, so they do not
        // hide what is blended behind them later.
        glDepthMask(transparent ? GL_FALSE : GL_TRUE);
        const GpuMesh* gpu = Upload(*first.mesh);
        glBindVertexArray(gpu->vao);
        // Upload may have left the mesh's vertex buffer bound; without this line the instance
        // attributes would read from that.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        // OpenGL ES 3.0 has no base instance for draws, so the attribute pointers move to the
        // run's first instance. For start = 3, base is 3 * 20 * 4 = 240 bytes and the colours
        // begin at 304.
        const size_t base = start * InstanceFloats * sizeof(float);
        for (GLuint column = 0; column < 4; ++column)
            glVertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, InstanceFloats * sizeof(float),
                                  Offset(base + column * 4 * sizeof(float)));
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, InstanceFloats * sizeof(float),
                              Offset(base + 16 * sizeof(float)));
        glDrawElementsInstanced(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(end - start));
        ++_drawCalls;
        start = end;
    }
    glBindVertexArray(0);
}

// Corners run bottom-left, top-left, top-right, bottom-right, which pairs them with the uv table.
// The quad becomes triangles 0 1 2 and 0 2 3, six vertices with the colour repeated in each.
void GlRenderBackend::AddQuad(const Vector3 (&c)[4], Vector2 uvMin, Vector2 uvMax, const Color& color) {
    const Vector2 uv[4] = {uvMin, {uvMin.x, uvMax.y}, uvMax, {uvMax.x, uvMin.y}};
    for (int i : {0, 1, 2, 0, 2, 3})
        _vertices.push_back({c[i].x, c[i].y, c[i].z, uv[i].x, uv[i].y, color.r, color.g, color.b, color.a});
}

// Draws the queued quads in the order they were added, in one call, and empties the queue for the
// next pass. An empty queue costs no draw call.
void GlRenderBackend::FlushVertices(const Matrix4& viewProjection) {
    if (_vertices.empty()) return;
    glUseProgram(_flatProgram);
    glUniformMatrix4fv(_flatViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _atlas.Texture());
    glBindVertexArray(_flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, _flatBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
    glBindVertexArray(0);
    ++_drawCalls;
    _vertices.clear();
}

// An empty name means plain colour and gives the white cell silently; an unknown name gives the
// same cell and is logged once per name.
const GlAtlas::Cell& GlRenderBackend::SpriteCell(std::string_view name) {
    if (name.empty()) return _atlas.White();
    if (const GlAtlas::Cell* cell = _atlas.Sprite(name)) return *cell;
    // Looked up by view before inserting, so a known miss costs no string per frame.
    if (!_warnedSprites.contains(name) && _warnedSprites.emplace(name).second)
        Log::Warning(fmt::format("There is no sprite named \"{}\"; it is drawn as a plain rectangle", name));
    return _atlas.White();
}

void GlRenderBackend::Render(const RenderFrame& frame) {
    _drawCalls = 0;
    _width = frame.screenWidth;
    _height = frame.screenHeight;
    // A frame from before the view was known (or a test's) covers the drawable area with its view.
    _drawableWidth = std::max(frame.drawableWidth, frame.viewX + _width);
    _drawableHeight = std::max(frame.drawableHeight, frame.viewY + _height);
    DropDeadMeshes();
    const bool bordered =
        frame.viewX > 0 || frame.viewY > 0 || _width < _drawableWidth || _height < _drawableHeight;
    if (bordered) {
        // The border first, over the whole area; the cameras' clears below then stay inside the view.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, _drawableWidth, _drawableHeight);
        glClearColor(frame.border.r, frame.border.g, frame.border.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(frame.viewX, frame.viewY, _width, _height);
        glEnable(GL_SCISSOR_TEST);
    }
    glViewport(frame.viewX, frame.viewY, _width, _height);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    _opaque.clear();
    _transparent.clear();
    for (const MeshDraw& draw : frame.meshes) {
        if (!draw.mesh || draw.mesh->TriangleCount() == 0) continue;
        Shading shading = Shading::Lit;
        if (draw.material) {
            const std::string& shader = draw.material->shader;
            if (shader == "Unlit")
                shading = Shading::Unlit;
            else if (shader == "Transparent")
                shading = Shading::Transparent;
            else if (shader == "Particles")
                shading = Shading::TransparentUnlit;
        }
        const MeshItem item{shading, draw.material, draw.mesh, &draw, 0.0f};
        (shading == Shading::Transparent || shading == Shading::TransparentUnlit ? _transparent : _opaque)
            .push_back(item);
    }
    std::sort(_opaque.begin(), _opaque.end(), [](const MeshItem& a, const MeshItem& b) {
        if (a.shading != b.shading) return a.shading < b.shading;
        if (a.material != b.material) return std::less<>()(a.material, b.material);
        return std::less<>()(a.mesh, b.mesh);
    });

    if (frame.cameras.empty()) {
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    const GlAtlas::Cell& white = _atlas.White();
    const GlAtlas::Cell* softCell = _atlas.Sprite("soft");
    for (const CameraView& camera : frame.cameras) {
        const Matrix4 viewProjection = camera.projection * camera.view;
        glDepthMask(GL_TRUE);
        glClearColor(camera.background.r, camera.background.g, camera.background.b, camera.background.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        DrawMeshRuns(_opaque, viewProjection);

        // The flat pieces face the camera or lie on the ground: both sides draw.
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (const ShadowDraw& shadow : frame.shadows) {
            const Vector3 c = shadow.center + Vector3(0, ShadowLift, 0);
            const float r = shadow.radius;
            const Vector3 corners[4] = {c + Vector3(-r, 0, -r), c + Vector3(-r, 0, r), c + Vector3(r, 0, r),
                                        c + Vector3(r, 0, -r)};
            AddQuad(corners, softCell->uvMin, softCell->uvMax, Color(0, 0, 0, shadow.opacity));
        }
        FlushVertices(viewProjection);

        glDepthMask(GL_TRUE);
        for (const LineDraw& line : frame.lines) {
            _points.assign(line.line->Positions().begin(), line.line->Positions().end());
            if (!line.line->useWorldSpace)
                for (Vector3& p : _points)
                    p = Vector3(line.localToWorld * Vector4(p, 1.0f));
            if (line.line->loop && _points.size() > 2) _points.push_back(_points.front());
            const Color color = line.material ? line.material->color : Color::White();
            const float half = line.line->width * 0.5f;
            for (size_t i = 0; i + 1 < _points.size(); ++i) {
                const Vector3 a = _points[i], b = _points[i + 1];
                const Vector3 side = glm::cross(b - a, camera.position - (a + b) * 0.5f);
                if (glm::length(side) <= 1e-6f) continue;
                const Vector3 s = glm::normalize(side) * half;
                const Vector3 corners[4] = {a - s, a + s, b + s, b - s};
                AddQuad(corners, white.uvMin, white.uvMax, color);
            }
        }
        FlushVertices(viewProjection);

        for (MeshItem& item : _transparent)
            item.distance = glm::length(Vector3(item.draw->localToWorld[3]) - camera.position);
        std::stable_sort(_transparent.begin(), _transparent.end(),
                         [](const MeshItem& a, const MeshItem& b) { return a.distance > b.distance; });
        glEnable(GL_CULL_FACE);
        DrawMeshRuns(_transparent, viewProjection);

        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        const Vector3 right{camera.view[0][0], camera.view[1][0], camera.view[2][0]};
        const Vector3 up{camera.view[0][1], camera.view[1][1], camera.view[2][1]};
        for (const ParticleDraw& draw : frame.particles) {
            const Color tint = draw.material ? draw.material->color : Color::White();
            for (const ParticleSystem::Particle& p : draw.system->Particles()) {
                const Vector3 c = Vector3(draw.localToWorld * Vector4(p.position, 1.0f));
                const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
                const Vector3 corners[4] = {c - r - u, c - r + u, c + r + u, c + r - u};
                AddQuad(corners, softCell->uvMin, softCell->uvMax, Multiply(p.color, tint));
            }
        }
        for (const WorldQuad& quad : frame.worldQuads) {
            const GlAtlas::Cell& cell = SpriteCell(quad.sprite);
            const Vector2 span = cell.uvMax - cell.uvMin;
            const Vector3 corners[4] = {quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3]};
            AddQuad(corners, cell.uvMin + quad.uvMin * span, cell.uvMin + quad.uvMax * span, quad.color);
        }
        for (const WorldText& text : frame.worldTexts) {
            if (text.size.x <= 0 || text.size.y <= 0) continue;
            _glyphs.clear();
            _atlas.Font().Layout(text.text, Vector2(0.0f), text.size, text.fontSize, 0.5f, 0.5f, _glyphs);
            // A point of the rectangle, in its units from the bottom left, on the world corners.
            const Vector3 origin = text.corners[0];
            const Vector3 across = (text.corners[3] - origin) / text.size.x;
            const Vector3 upward = (text.corners[1] - origin) / text.size.y;
            auto place = [&](float x, float y) { return origin + across * x + upward * y; };
            for (const GlFont::GlyphQuad& g : _glyphs) {
                const Vector3 corners[4] = {place(g.min.x, g.min.y), place(g.min.x, g.max.y),
                                            place(g.max.x, g.max.y), place(g.max.x, g.min.y)};
                AddQuad(corners, g.uvMin, g.uvMax, text.color);
            }
        }
        FlushVertices(viewProjection);
    }
    DrawScreen(frame);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (bordered) glDisable(GL_SCISSOR_TEST);
}

// Merges quads and texts by their order into one queue, which relies on both lists arriving sorted
// by it. On a tie the quad goes first, so text lies on top: quads 1, 3 and texts 1, 2 come out as
// quad 1, text 1, text 2, quad 3.
void GlRenderBackend::DrawScreen(const RenderFrame& frame) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    size_t q = 0, t = 0;
    while (q < frame.quads.size() || t < frame.texts.size()) {
        if (q < frame.quads.size() &&
            (t >= frame.texts.size() || frame.quads[q].order <= frame.texts[t].order)) {
            const ScreenQuad& quad = frame.quads[q++];
            const GlAtlas::Cell& cell = SpriteCell(quad.sprite);
            const Vector2 span = cell.uvMax - cell.uvMin;
            Vector3 corners[4];
            for (int i = 0; i < 4; ++i)
                corners[i] = Vector3(quad.corners[i], 0.0f);
            AddQuad(corners, cell.uvMin + quad.uvMin * span, cell.uvMin + quad.uvMax * span, quad.color);
            continue;
        }
        const ScreenText& text = frame.texts[t++];
        _glyphs.clear();
        _atlas.Font().Layout(text.text, text.min, text.max, text.fontSize, text.alignX, text.alignY, _glyphs);
        for (const GlFont::GlyphQuad& g : _glyphs) {
            const Vector3 corners[4] = {
                {g.min, 0.0f}, {g.min.x, g.max.y, 0.0f}, {g.max, 0.0f}, {g.max.x, g.min.y, 0.0f}};
            AddQuad(corners, g.uvMin, g.uvMax, text.color);
        }
    }
    // The projection maps pixels with the origin at the bottom left. Width and height are at least
    // 1, since a zero extent would divide by zero.
    FlushVertices(
        glm::ortho(0.0f, float(std::max(_width, 1)), 0.0f, float(std::max(_height, 1)), -1.0f, 1.0f));
}

bool GlRenderBackend::ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    // The whole drawable area, the border beside the view included: the picture as it is on the screen.
    if (_drawableWidth <= 0 || _drawableHeight <= 0) return false;
    width = _drawableWidth;
    height = _drawableHeight;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run from the bottom.
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                         rgba.begin() + (height - 1 - y) * row);
    return true;
}

} // namespace Engine
