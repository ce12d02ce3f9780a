// Navigation components authored in content: a level template read from JSON bakes when it is copied,
// and agent settings outside their editor limits are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Engine/Content/ContentLoader.h"
#include "Engine/Content/ContentRegistry.h"
#include "Engine/Core/Transform.h"
#include "Harness/TestScene.h"
#include "NavTestLevels.h"

using namespace Engine;

namespace {

// Each test writes a level template as JSON into the scene's data folder, then loads it through a
// ContentLoader rooted there. One test copies the loaded template into the scene and checks the
// baked mesh, the authored field values and an agent's walk. The other expects the load itself to
// throw. The file has to be written before LoadTemplate runs.
class NavContent : public ::testing::Test {
protected:
    Testing::TestScene scene;
    // Built from scene, so it must stay declared after it: members initialise in declaration
    // order.
    std::filesystem::path folder = scene.DataFolder() / "content";

    void SetUp() override {
        ContentRegistry::Component<NavMeshBuilder>();
        ContentRegistry::Component<NavMeshSource>();
        ContentRegistry::Component<NavAgent>();
        std::filesystem::create_directories(folder / "templates");
    }
    void Write(const std::string& name, const std::string& json) {
        // The stream is a temporary, so the file is flushed and closed when this statement ends,
        // before a loader opens it.
        std::ofstream(folder / "templates" / (name + ".json")) << json;
    }
};

// A 10 x 10 floor as two triangles facing up, an obstacle source, and an agent with authored settings.
std::string LevelJson(const char* stoppingDistance) {
    // The argument is spliced in as raw JSON text, so it must be a valid JSON number, such as 0.25
    // or -1.
    return R"({
  "name": "Level",
  "components": [{"type": "Engine.NavMeshBuilder", "fields": {"agentRadius": 0.4, "cellSize": 0.1}}],
  "children": [
    {"name": "Floor", "components": [{"type": "Engine.NavMeshSource", "fields": {
      "area": "Walkable",
      "vertices": [[-5, 0, -5], [5, 0, -5], [5, 0, 5], [-5, 0, 5]],
      "triangles": [0, 3, 2, 0, 2, 1]}}]},
    {"name": "Rock", "position": [2, 0, 2], "components": [{"type": "Engine.NavMeshSource", "fields": {
      "area": "Obstacle",
      "vertices": [[-1, 0.1, -1], [1, 0.1, -1], [1, 0.1, 1], [-1, 0.1, 1]],
      "triangles": [0, 3, 2, 0, 2, 1]}}]},
    {"name": "Agent", "position": [-3, 0, -3], "components": [{"type": "Engine.NavAgent", "fields": {
      "speed": 2.5, "angularSpeed": 360, "acceleration": 20, "stoppingDistance": )" +
           std::string(stoppingDistance) + R"(, "autoBraking": false}}]}
  ]
})";
}

} // namespace

TEST_F(NavContent, AnAuthoredLevelBakesWhenCopiedAndItsAgentWalks) {
    Write("Level", LevelJson("0.25"));
    ContentLoader loader(folder);
    std::shared_ptr<const Template> level = loader.LoadTemplate("Level");
    SceneObject& copy = scene.Instantiate(*level);

    NavigationSystem& navigation = scene.GetSystem<NavigationSystem>();
    // No frame is stepped after the copy, so the mesh has to exist as soon as Instantiate returns.
    ASSERT_TRUE(navigation.HasMesh()) << scene.Dump(LogLevel::Warning);
    EXPECT_FLOAT_EQ(navigation.Settings().agentRadius, 0.4f);
    Vector3 found;
    EXPECT_TRUE(navigation.SamplePosition({-2, 0, 2}, 0.05f, found));
    // The rock covers x and z from 1 to 3, and the 0.4 agent radius widens the hole to about 0.6
    // to 3.4. The nearest mesh is then about 1.4 away, beyond the 0.5 search.
    EXPECT_FALSE(navigation.SamplePosition({2, 0, 2}, 0.5f, found)) << "the rock is carved out";

    Ref<NavAgent> agent = copy.GetTransform().Find("Agent")->GetSceneObject().GetComponent<NavAgent>();
    ASSERT_TRUE(agent);
    EXPECT_FLOAT_EQ(agent->speed, 2.5f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.25f);
    EXPECT_FALSE(agent->autoBraking);
    // The straight line from (-3, -3) to this point crosses the rock, so the agent has to walk
    // around it.
    ASSERT_TRUE(agent->SetDestination({3.5f, 0, 3.5f}));
    ASSERT_TRUE(scene.RunUntil([&] { return agent->RemainingDistance() < agent->stoppingDistance; }, 10));
    EXPECT_LT(NavTest::Flat(agent->GetTransform().Position(), {3.5f, 0, 3.5f}), 0.3f);
}

TEST_F(NavContent, AgentSettingsOutsideTheEditorLimitsAreRefused) {
    Write("Level", LevelJson("-1"));
    ContentLoader loader(folder);
    try {
        loader.LoadTemplate("Level");
        FAIL() << "a negative stopping distance was accepted";
    } catch (const ContentError& e) {
        // Finding the field's name in the message shows that this value caused the error, not some
        // other fault in the JSON.
        EXPECT_NE(std::string(e.what()).find("stoppingDistance"), std::string::npos) << e.what();
    }
}
