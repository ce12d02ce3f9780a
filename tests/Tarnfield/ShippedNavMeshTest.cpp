// The navigation mesh each shipped level bakes, byte for byte: a change to how the bake is fed or run that
// is meant to make it cheaper must leave every tile as it was, so agents walk the same paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Navigation/NavMeshBaker.h"
#include "Engine/Navigation/NavMeshBuilder.h"
#include "Engine/Registry/EngineTypes.h"
#include "Harness/TestScene.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

uint64_t Fnv1a(const unsigned char* data, int size) {
    uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    return hash;
}

} // namespace

TEST(ShippedNavMesh, EveryLevelBakesTheTileItAlwaysHas) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    Engine::ContentLoader loader(TARNFIELD_CONTENT_DIR);
    // Size and hash of each level's tile as baked from the full gathered geometry.
    const std::map<int, std::pair<int, uint64_t>> expected = {
        {1, {2540, 0x18380331250a8608ull}},   {2, {3468, 0xbe16d7fe499663c6ull}},
        {3, {3436, 0xffd8322091060030ull}},   {4, {8880, 0xfb47745d12044815ull}},
        {5, {11736, 0xb79934192fe51b52ull}},  {6, {8608, 0x69400f34a8e96d40ull}},
        {7, {19616, 0x10a0c4a5eeda303dull}},  {8, {11232, 0xd69d3fc8a574f9b9ull}},
        {9, {27872, 0x144ce5b07b1b8239ull}},  {10, {26660, 0x9239baab1aed544cull}},
        {11, {37872, 0x0fc230ae6858f25bull}}, {12, {38876, 0x48fe32325d27b702ull}},
    };
    for (int index = 1; index <= 12; ++index) {
        const std::string name = "levels/Level-" + std::to_string(index);
        SCOPED_TRACE(name);
        Testing::TestScene scene;
        Engine::SceneObject& level = scene.Instantiate(*loader.LoadTemplate(name));
        auto builder = level.GetComponent<Engine::NavMeshBuilder>();
        ASSERT_TRUE(builder);
        Engine::NavMeshTileData tile;
        std::string error;
        ASSERT_TRUE(Engine::NavMeshBaker::Bake(builder->Gather(), builder->Settings(), tile, error)) << error;
        const uint64_t hash = Fnv1a(tile.data, tile.size);
        const int size = tile.size;
        Engine::NavMeshBaker::Free(tile);
        auto found = expected.find(index);
        if (found == expected.end()) {
            ADD_FAILURE() << "no recorded tile for this level";
            continue;
        }
        EXPECT_EQ(size, found->second.first);
        EXPECT_EQ(hash, found->second.second);
    }
}
