// The first and the largest shipped level drawn by the GL ES 3 backend at the game's window size, with the
// interface: within the draw budget, and a picture rather than a flat colour. Drawn into an offscreen
// context (Mesa's surfaceless EGL), so no display is needed.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Screen.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Render/GL/GlRenderBackend.h"
#include "Engine/Render/RenderSystem.h"
#include "Harness/OffscreenGl.h"
#include "Harness/TestScene.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

using namespace Engine;

class ShippedLevelDraw : public ::testing::TestWithParam<int> {
protected:
    static constexpr int Width = 540, Height = 960; // the game's window

    ShippedLevelDraw() : gl(Width, Height) { Screen::SetSize(Width, Height); }
    ~ShippedLevelDraw() override { Screen::SetSize(1080, 1920); }

    void SetUp() override {
        ASSERT_TRUE(gl.Error().empty()) << "no offscreen GL ES 3 context: " << gl.Error();
        std::string error;
        backend = GlRenderBackend::Create(error);
        ASSERT_TRUE(backend) << error;
        scene.GetSystem<RenderSystem>().SetBackend(backend);
    }

    Testing::OffscreenGl gl;
    Testing::TestScene scene;
    std::shared_ptr<GlRenderBackend> backend;
};

TEST_P(ShippedLevelDraw, DrawsInFewerThan150CallsAndIsNotBlank) {
    RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    scene.Prefs().SetInt(Brackwater::Manager::PrefsManager::LevelIndexKey, GetParam());
    ContentLoader loader(TARNFIELD_CONTENT_DIR);
    auto sceneTemplate = loader.LoadScene("scene.json");
    scene.Load(*sceneTemplate);
    for (int frame = 0; frame < 10; ++frame)
        scene.Step();
    ASSERT_TRUE(*Brackwater::Manager::LevelManager::CurrentLevel);
    SceneObject& level = (*Brackwater::Manager::LevelManager::CurrentLevel)->GetSceneObject();
    EXPECT_EQ(level.Name(), "Level-" + std::to_string(GetParam() + 1));
    // Everything the level holds at once, its fight part with the enemies included.
    for (size_t i = 0; i < level.ChildCount(); ++i)
        level.Child(i).SetActive(true);
    scene.Step();
    scene.Step();
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(backend->ReadPixels(pixels, width, height));
    ASSERT_EQ(width, Width);
    ASSERT_EQ(height, Height);
    const int calls = backend->DrawCalls();
    std::cout << "[ level index " << GetParam() << ": " << calls << " draw calls, "
              << scene.GetSystem<RenderSystem>().LastFrame().meshes.size() << " meshes ]" << std::endl;
    EXPECT_LT(calls, 150);
    EXPECT_GT(calls, 2);
    // Not one flat colour: the level, its characters and the interface give many distinct colours.
    std::set<std::uint32_t> colours;
    for (size_t i = 0; i < pixels.size(); i += 4 * 7)
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    EXPECT_GT(colours.size(), 20u);
}

INSTANTIATE_TEST_SUITE_P(FirstAndLargest, ShippedLevelDraw, ::testing::Values(0, 7));

} // namespace
