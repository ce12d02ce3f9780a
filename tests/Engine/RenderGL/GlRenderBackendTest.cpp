// The GL ES 3 backend draws scenes into an offscreen framebuffer; the tests read the pixels back.
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "Engine/Core/Screen.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GL/GlRenderBackend.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/PrimitiveMesh.h"
#include "Engine/Render/RenderSystem.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"
#include "Harness/OffscreenGl.h"
#include "Harness/TempFolder.h"
#include "Harness/TestScene.h"

using namespace Engine;

namespace {

// The three channels differ by more than the tolerance of Near, so a background read back with red
// and blue swapped fails the comparison instead of passing by chance.
const Color Background{0.1f, 0.2f, 0.3f, 1.0f};

struct Rgb {
    float r, g, b;
};

class GlRendering : public ::testing::Test {
protected:
    static constexpr int Width = 216, Height = 384; // a fifth of the reference portrait screen

    explicit GlRendering(int width = Width, int height = Height) : gl(width, height) {
        Screen::SetSize(width, height);
    }
    ~GlRendering() override { Screen::SetSize(1080, 1920); }

    void SetUp() override {
        ASSERT_TRUE(gl.Error().empty()) << "no offscreen GL ES 3 context: " << gl.Error();
        std::string error;
        backend = GlRenderBackend::Create(error);
        ASSERT_TRUE(backend) << error;
        scene.GetSystem<RenderSystem>().SetBackend(backend);
        camera = &scene.CreateObject("Camera").AddComponent<Camera>();
        camera->backgroundColor = Background;
    }

    // One frame drawn and read back; a GL error on the way fails the test.
    void Draw() {
        // The step renders through the backend installed in SetUp, and the pixels are read only
        // afterwards. The assertions below leave just this helper, not the calling test, so a test
        // goes on to its own checks and cleanup after a failed read.
        scene.Step();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        int w = 0, h = 0;
        ASSERT_TRUE(backend->ReadPixels(pixels, w, h));
        ASSERT_EQ(w, gl.Width());
        ASSERT_EQ(h, gl.Height());
    }
    // Pixels counted from the top-left, as ReadPixels hands them.
    Rgb At(int x, int y) const {
        // Four bytes a pixel, row after row: At(108, 192) in the 216-wide frame starts at byte
        // (192 * 216 + 108) * 4 = 166320. The coordinates are not checked, and Draw must have
        // filled the buffer first.
        const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * gl.Width() + x) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
    }
    Rgb Centre() const { return At(gl.Width() / 2, gl.Height() / 2); }
    // Alpha is not compared. The default tolerance of 0.02 is about five steps of an 8-bit
    // channel, which leaves room for rounding.
    static bool Near(Rgb a, Color b, float tolerance = 0.02f) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }

    // Every call makes a separate material, even for equal colours. Tests that count draw calls
    // per material must therefore share the returned pointer.
    std::shared_ptr<Material> MakeMaterial(Color color, const std::string& shader = "Standard") {
        auto material = std::make_shared<Material>("Test", shader);
        material->color = color;
        return material;
    }
    // The returned renderer is the caller's handle on the new object: tests reach the object
    // through it to destroy it, reparent it or swap its mesh.
    MeshRenderer& AddMesh(std::shared_ptr<const Mesh> mesh, std::shared_ptr<const Material> material,
                          Vector3 position, Vector3 scale = Vector3(1.0f)) {
        SceneObject& object = scene.CreateObject("Mesh");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetLocalScale(scale);
        object.AddComponent<MeshFilter>().SetSharedMesh(std::move(mesh));
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        renderer.SetSharedMaterial(std::move(material));
        return renderer;
    }

    // Members are destroyed in reverse order, so the context has to stay declared before the scene
    // and the backend. Both then go while it is still current and GL objects can still be deleted.
    Testing::OffscreenGl gl;
    Testing::TestScene scene;
    std::shared_ptr<GlRenderBackend> backend;
    // One mesh shared by all the cubes of a test, which is what lets the backend treat them as
    // identical and draw them together.
    std::shared_ptr<Mesh> cube = [] {
        auto mesh = std::make_shared<Mesh>("Cube");
        PrimitiveMesh::Build(PrimitiveType::Cube, *mesh);
        return mesh;
    }();
    std::vector<std::uint8_t> pixels;
    Camera* camera = nullptr; // at the origin looking along +Z
};

TEST_F(GlRendering, ACubeInFrontOfTheCameraShowsItsColourOverTheBackground) {
    struct Case {
        const char* shader;
        float darkest, brightest; // of the centre pixel over the material colour
    };
    // The lit shader may darken the colour to 0.6 of its value, while the unlit one has to
    // reproduce it. For the red channel of 0.8 this allows 0.48 to 0.81 with Standard and about
    // 0.78 to 0.83 with Unlit, the added 0.01 being room for rounding.
    const Case cases[] = {{"Standard", 0.6f, 1.0f}, {"Unlit", 0.98f, 1.02f}};
    const Color colour{0.8f, 0.4f, 0.2f, 1.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shader);
        MeshRenderer& renderer = AddMesh(cube, MakeMaterial(colour, c.shader), {0, 0, 3});
        Draw();
        const Rgb centre = Centre();
        for (auto [got, want] : {std::pair{centre.r, colour.r}, {centre.g, colour.g}, {centre.b, colour.b}}) {
            EXPECT_GE(got, want * c.darkest);
            EXPECT_LE(got, want * c.brightest + 0.01f);
        }
        // The four corners lie outside the cube's outline, so they show that the clear colour is
        // right and that the cube does not fill the frame.
        for (auto [x, y] : {std::pair{0, 0}, {Width - 1, 0}, {0, Height - 1}, {Width - 1, Height - 1}})
            EXPECT_TRUE(Near(At(x, y), Background)) << x << "," << y;
        // The next case puts its cube in the same place, so this one has to be gone by then.
        renderer.GetSceneObject().Destroy();
    }
}

TEST_F(GlRendering, TransparentSurfacesBlendWithWhatIsBehindThemWhateverTheListOrder) {
    // Listed first, drawn last: the transparent cube in front, a red wall behind it.
    AddMesh(cube, MakeMaterial({0.0f, 0.0f, 1.0f, 0.5f}, "Transparent"), {0, 0, 3});
    // With alpha 0.5 the wall's red of 1.0 should arrive as about 0.5. If the list order were
    // kept, the wall would either paint over the blue and give red near 1, or be hidden by the
    // cube's depth and leave only half of the background's 0.1.
    AddMesh(cube, MakeMaterial({1.0f, 0.0f, 0.0f, 1.0f}, "Unlit"), {0, 0, 6}, {10, 10, 1});
    Draw();
    const Rgb centre = Centre();
    EXPECT_GT(centre.r, 0.35f) << "the wall shows through";
    EXPECT_LT(centre.r, 0.65f);
    EXPECT_GT(centre.b, 0.2f) << "the transparent surface tints it";
    EXPECT_LT(centre.g, 0.05f);
}

TEST_F(GlRendering, IdenticalMeshesGoOutAsOneDrawCallPerMaterial) {
    struct Case {
        int materials;
        int expectedCalls;
    };
    const Case cases[] = {{1, 1}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.materials);
        SceneObject& group = scene.CreateObject("Group");
        std::vector<std::shared_ptr<Material>> materials;
        for (int m = 0; m < c.materials; ++m)
            materials.push_back(MakeMaterial({0.2f * m, 0.5f, 0.5f, 1.0f}));
        // Materials alternate from cube to cube, so joining only neighbours in the list would need
        // 100 calls in the three-material case. Reaching 3 takes grouping across the whole list.
        // The cubes form a 10 by 10 grid, with i % 10 as the column and the integer division i /
        // 10 as the row.
        for (int i = 0; i < 100; ++i) {
            MeshRenderer& r =
                AddMesh(cube, materials[i % c.materials], {(i % 10) - 4.5f, (i / 10) - 4.5f, 20});
            // The common parent lets one Destroy clear all the cubes. If those of the one-material
            // case stayed, the next case would count a fourth call.
            r.GetTransform().SetParent(&group.GetTransform());
        }
        Draw();
        EXPECT_EQ(backend->DrawCalls(), c.expectedCalls);
        group.Destroy();
    }
}

TEST_F(GlRendering, AnEditedMeshDrawsItsNewShapeAndAFreedOneLetsGoOfItsBuffers) {
    // A flat square facing the camera, first left of the centre, then moved to the right.
    auto square = std::make_shared<Mesh>("Square");
    // Rewrites the same Mesh object in place, so the backend has to notice the edit by itself:
    // neither the filter nor the renderer is touched. The corners run clockwise as the camera sees
    // them, or the square would be culled.
    auto place = [&](float x0) {
        const float x1 = x0 + 1.0f;
        square->SetVertices(
            std::vector<Vector3>{{x0, -0.5f, 0}, {x0, 0.5f, 0}, {x1, 0.5f, 0}, {x1, -0.5f, 0}});
        square->SetTriangles(std::vector<int>{0, 1, 2, 0, 2, 3});
    };
    place(-1.2f);
    const Color white = Color::White();
    MeshRenderer& renderer = AddMesh(square, MakeMaterial(white, "Unlit"), {0, 0, 3});
    // The samples are at x = -0.45 and 0.45 in the world. The square first spans -1.2 to -0.2 and
    // covers only the left one, then 0.2 to 1.2 and covers only the right one.
    const int left = Width / 2 - 50, right = Width / 2 + 50; // 0.45 world units off the centre
    Draw();
    EXPECT_TRUE(Near(At(left, Height / 2), white));
    EXPECT_TRUE(Near(At(right, Height / 2), Background));

    place(0.2f);
    Draw();
    EXPECT_TRUE(Near(At(left, Height / 2), Background));
    EXPECT_TRUE(Near(At(right, Height / 2), white));
    // The edit must refresh the cached buffers of this mesh and not add a second entry beside
    // them.
    EXPECT_EQ(backend->CachedMeshCount(), 1u);

    // The filter and the test each hold a reference, and the mesh is freed only when both let go.
    // The renderer stays in the scene without a mesh, so the following Draw also covers that
    // state, and the count is checked after that frame.
    renderer.GetComponent<MeshFilter>()->SetSharedMesh(nullptr);
    square.reset();
    Draw();
    EXPECT_EQ(backend->CachedMeshCount(), 0u);
}

// Front faces are wound clockwise seen from the front (the engine's convention); the back is culled.
TEST_F(GlRendering, OnlyTheFrontOfATriangleIsDrawn) {
    struct Case {
        std::vector<int> triangle;
        bool drawn;
    };
    // From the camera, 0, 1, 2 runs bottom left, top, bottom right, which is clockwise. Swapping
    // the last two indices turns the same triangle around. At the height of the centre pixel it
    // spans x from -0.5 to 0.5, so the centre is covered whenever the triangle is drawn.
    const Case cases[] = {{{0, 1, 2}, true}, {{0, 2, 1}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        auto mesh = std::make_shared<Mesh>("Triangle");
        mesh->SetVertices(std::vector<Vector3>{{-1, -1, 0}, {0, 1, 0}, {1, -1, 0}});
        mesh->SetTriangles(c.triangle);
        MeshRenderer& renderer = AddMesh(mesh, MakeMaterial(Color::White(), "Unlit"), {0, 0, 3});
        Draw();
        EXPECT_EQ(Near(Centre(), Color::White()), c.drawn);
        renderer.GetSceneObject().Destroy();
    }
}

// Adds its shadow directly to the frame being collected, so the test needs no scene object that
// casts one.
class OneShadow : public RenderCollector {
public:
    void Collect(RenderFrame& frame) override { frame.shadows.push_back({{0, 0, 3}, 1.0f, 0.8f}); }
};

TEST_F(GlRendering, LinesParticlesAndShadowsShowAtTheirPlaces) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& root)> build;
        Vector3 cameraPosition, cameraAngles;
        Color expected;
        float tolerance;
    };
    OneShadow shadow;
    // The shadow's 0.8 leaves 0.2 of the ground colour, here 0.02, 0.04 and 0.06. Each channel is
    // further from the plain background than the 0.03 tolerance, so a missing shadow cannot pass.
    const Color darkened{Background.r * 0.2f, Background.g * 0.2f, Background.b * 0.2f, 1.0f};
    const Case cases[] = {
        {"line",
         [&](SceneObject& root) {
             LineRenderer& line = root.AddComponent<LineRenderer>();
             line.width = 0.3f;
             line.SetPositions(std::vector<Vector3>{{-2, 0, 3}, {2, 0, 3}});
             line.SetSharedMaterial(MakeMaterial(Color::Green(), "Unlit"));
         },
         {0, 0, 0},
         {0, 0, 0},
         Color::Green(),
         0.02f},
        {"particle",
         [](SceneObject& root) {
             root.GetTransform().SetPosition({0, 0, 3});
             // A single particle at time zero, with no speed and no further emission, stays on the
             // emitter. That puts it on the centre pixel whatever the length of the frame step.
             ParticleSystem& sparks = root.AddComponent<ParticleSystem>();
             sparks.startSpeed = 0.0f;
             sparks.startSize = 1.5f;
             sparks.startColor = {1.0f, 1.0f, 0.0f, 1.0f};
             sparks.rateOverTime = 0.0f;
             sparks.bursts = {{0.0f, 1}};
         },
         {0, 0, 0},
         {0, 0, 0},
         {1.0f, 1.0f, 0.0f, 1.0f},
         0.05f},
        // Seen from above: the disc lies flat on the ground.
        {"shadow",
         [&](SceneObject&) { scene.GetSystem<RenderSystem>().AddCollector(shadow); },
         {0, 5, 3},
         {90, 0, 0},
         darkened,
         0.03f},
    };
    Transform& view = camera->GetTransform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is set anew for each case because the shadow case needs another one: from (0,
        // 5, 3), pitched 90 degrees down, the camera has the disc at (0, 0, 3) in the middle of
        // the picture.
        view.SetPosition(c.cameraPosition);
        view.SetEulerAngles(c.cameraAngles);
        SceneObject& root = scene.CreateObject(c.name);
        c.build(root);
        Draw();
        const Rgb centre = Centre();
        EXPECT_TRUE(Near(centre, c.expected, c.tolerance)) << centre.r << " " << centre.g << " " << centre.b;
        EXPECT_TRUE(Near(At(2, 2), Background));
        root.Destroy();
        // This runs after each case, also after those that never added the collector. The shadow
        // is a local of the test while the scene belongs to the fixture, so it must be
        // unregistered before the test returns.
        scene.GetSystem<RenderSystem>().RemoveCollector(shadow);
    }
}

// The screen interface reaches the frame: canvas units scale to pixels, images show their colour or
// sprite, a label's glyphs stay inside its rectangle, and a sprite nobody knows draws plain once warned.
TEST_F(GlRendering, ScreenImagesAndTextsDrawWhereTheCanvasLaysThemOut) {
    Canvas& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
    // Both anchors sit at the canvas's lower left corner, so a position is the distance of the
    // rectangle's centre from there. (200, 200) with size 200 becomes pixels 20 to 60 from the
    // left and from the bottom, which is why the checks below sample 40 in and Height - 40 down.
    auto add = [&](const char* name, Vector2 centre, Vector2 size) -> SceneObject& {
        SceneObject& object = scene.CreateObject(name, &canvas.GetTransform());
        auto& rect = object.AddComponent<RectTransform>();
        rect.anchorMin = rect.anchorMax = Vector2(0.0f);
        rect.sizeDelta = size;
        rect.SetAnchoredPosition(centre);
        return object;
    };
    // Canvas units are five screen pixels here (1080 x 1920 onto 216 x 384).
    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    add("Plain", {200, 200}, {200, 200}).AddComponent<Image>().color = green;
    add("Coin", {540, 200}, {200, 200}).AddComponent<Image>().sprite = "coin";
    // Two images ask for the same unknown sprite, so the warning count below tells one warning per
    // sprite name from one per image.
    for (const char* name : {"OddA", "OddB"})
        add(name, {880, 200}, {200, 200}).AddComponent<Image>().sprite = "no-such-sprite";
    Text& label = add("Label", {540, 1500}, {900, 300}).AddComponent<Text>();
    label.text = "HIT";
    label.fontSize = 150.0f;
    label.color = {1.0f, 0.0f, 1.0f, 1.0f};
    Draw();

    EXPECT_TRUE(Near(At(40, Height - 40), green)) << "a plain image at (200, 200) canvas units";
    const Rgb coin = At(108, Height - 40);
    EXPECT_GT(coin.r, 0.7f) << "the coin sprite is gold";
    EXPECT_GT(coin.r, coin.b + 0.4f);
    EXPECT_TRUE(Near(At(176, Height - 40), Color::White())) << "an unknown sprite draws as a plain rectangle";
    EXPECT_EQ(scene.CountLogged(LogLevel::Warning, "no-such-sprite"), 1);

    // The label's rectangle is x 18..198, y 270..330 in pixels from the bottom.
    int inside = 0, outside = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const Rgb p = At(x, y);
            // Counts strongly magenta pixels only. The white and gold images fail this filter, and
            // so do faint glyph edges blended into the background.
            if (!(p.r > 0.5f && p.b > 0.5f && p.g < 0.3f)) continue;
            // Rows are read from the top while the canvas counts from the bottom: row 383 becomes
            // 0 and row 0 becomes 383.
            const int fromBottom = Height - 1 - y;
            (x >= 18 && x < 198 && fromBottom >= 270 && fromBottom < 330 ? inside : outside)++;
        }
    EXPECT_GT(inside, 100) << "the label's glyphs are drawn";
    EXPECT_EQ(outside, 0);
}

// A landscape area with a portrait framing: the border colour beside the view, the camera's picture and the
// interface inside it, at the place the view takes in the area; the read-back is the whole area.
class GlLandscape : public GlRendering {
protected:
    GlLandscape() : GlRendering(384, 216) {}
    ~GlLandscape() override { Screen::SetWidestAspect(0.0f); }
};

TEST_F(GlLandscape, TheBorderFillsBesideTheViewAndThePictureStaysInside) {
    Screen::SetWidestAspect(0.5625f); // the view: 122 x 216 at x 131
    const Color border{0.9f, 0.1f, 0.5f, 1.0f};
    Screen::SetBorderColor(border);
    ASSERT_EQ(Screen::View(), (ScreenArea{131, 0, 122, 216}));
    Canvas& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
    SceneObject& corner = scene.CreateObject("Corner", &canvas.GetTransform());
    auto& rect = corner.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = Vector2(0.0f);
    rect.sizeDelta = {200, 200}; // 22.6 pixels at the strip's scale
    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    corner.AddComponent<Image>().color = green;
    Draw();
    for (auto [x, y] : {std::pair{0, 0}, {130, 100}, {253, 100}, {383, 215}})
        EXPECT_TRUE(Near(At(x, y), border)) << "border at " << x << "," << y;
    for (auto [x, y] : {std::pair{131, 0}, {200, 100}, {252, 180}})
        EXPECT_TRUE(Near(At(x, y), Background)) << "the camera's picture at " << x << "," << y;
    EXPECT_TRUE(Near(At(135, 212), green)) << "the interface's bottom-left corner is the view's";
    EXPECT_TRUE(Near(At(128, 212), border));
}

} // namespace

namespace {

// Without a usable font the backend is not made, and the reason says what to install or name.
TEST(GlBackendFont, AMissingOrBrokenFontIsRefusedWithWhatToDo) {
    // A working context comes first, so that a refusal can only be put down to the font.
    Testing::OffscreenGl gl(8, 8);
    ASSERT_TRUE(gl.Error().empty()) << "no offscreen GL ES 3 context: " << gl.Error();
    Testing::TempFolder folder;
    const std::string notAFont = (folder.Path() / "notes.ttf").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // backend tries to read it.
    std::ofstream(notAFont) << "not a font";
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {{(folder.Path() / "missing.ttf").string(), "fonts-dejavu-core"},
                          {notAFont, "is not a TrueType font"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        setenv("TARNFIELD_FONT", c.path.c_str(), 1);
        std::string error;
        EXPECT_FALSE(GlRenderBackend::Create(error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
    // The variable belongs to the whole process and would make later backends in it fail as well.
    unsetenv("TARNFIELD_FONT");
}

} // namespace
