// `tarnfield --check` on copies of the shipped content cut to its first two levels, each copy with one
// fault an author could make: the check must name the level (or the file) at fault, pass the level that
// has none, and pass the copy without a fault at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "Harness/TempFolder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

json Read(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

void Write(const fs::path& file, const json& value) {
    std::ofstream(file) << value.dump(2);
}

// The first object named `name` in a node tree, depth first.
json* Named(json& node, const std::string& name) {
    if (node.value("name", "") == name) return &node;
    if (node.contains("children"))
        for (json& child : node["children"])
            if (json* found = Named(child, name)) return found;
    return nullptr;
}

// The level manager's component in the scene file.
json* LevelManager(json& node) {
    if (node.contains("components"))
        for (json& component : node["components"])
            if (component.value("type", "") == "Brackwater.Manager.LevelManager") return &component;
    if (node.contains("children"))
        for (json& child : node["children"])
            if (json* found = LevelManager(child)) return found;
    return nullptr;
}

json Wall(const std::string& name, double x, double z, double sizeX, double sizeZ) {
    return {{"name", name},
            {"layer", "Obstacle"},
            {"position", {x, 2, z}},
            {"components",
             {{{"type", "Engine.BoxCollider"}, {"fields", {{"size", {sizeX, 4, sizeZ}}}}},
              {{"type", "Engine.NavMeshSource"}, {"fields", {{"area", "Obstacle"}}}}}}};
}

// A copy of the shipped content in a folder of its own.
class ContentCopy {
public:
    ContentCopy() {
        fs::copy(TARNFIELD_CONTENT_DIR, content, fs::copy_options::recursive);
        // Two levels keep each check short; the others are left out of the copy altogether.
        json scene = Read(content / "scene.json");
        json* manager = nullptr;
        for (json& object : scene["objects"])
            if ((manager = LevelManager(object))) break;
        if (!manager) throw std::runtime_error("the shipped scene has no level manager");
        manager->at("fields")["levelPrefabs"] = {"levels/Level-1", "levels/Level-2"};
        Write(content / "scene.json", scene);
        for (int level = 3; fs::exists(Level(level)); ++level)
            fs::remove(Level(level));
    }

    fs::path Level(int number) const {
        return content / "templates" / "levels" / ("Level-" + std::to_string(number) + ".json");
    }

    void Edit(const fs::path& file, const std::function<void(json&)>& change) {
        json value = Read(file);
        change(value);
        Write(file, value);
    }

    Outcome Check() {
        const fs::path output = folder.Path() / "check.txt";
        const std::string command = std::string("'") + TARNFIELD_GAME_BINARY +
                                    "' --check --seeds 1 --content '" + content.string() + "' > '" +
                                    output.string() + "' 2>&1";
        const int raw = std::system(command.c_str());
        Outcome outcome;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(output);
        std::stringstream text;
        text << in.rdbuf();
        outcome.output = text.str();
        return outcome;
    }

    Testing::TempFolder folder{"tarnfield-check"};
    const fs::path content = folder.Path() / "content";
};

// The table's row of a level.
std::string Row(const std::string& output, int level) {
    const std::string start = "Level " + std::to_string(level) + " (";
    for (size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1))
        if (at == 0 || output[at - 1] == '\n') return output.substr(at, output.find('\n', at) - at);
    return {};
}

} // namespace

TEST(ContentCheck, PassesContentWithoutFaultsAndShowsEachLevel) {
    ContentCopy copy;
    const Outcome outcome = copy.Check();
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_NE(outcome.output.find("check: passed"), std::string::npos) << outcome.output;
    // Level 1 as the shipped content makes it: 4 enemies, 30 coins against the pool of 240, won.
    EXPECT_NE(Row(outcome.output, 1).find("levels/Level-1"), std::string::npos) << outcome.output;
    EXPECT_NE(Row(outcome.output, 1).find(" 4 "), std::string::npos) << Row(outcome.output, 1);
    EXPECT_NE(Row(outcome.output, 1).find("30/240"), std::string::npos) << Row(outcome.output, 1);
    for (int level : {1, 2})
        EXPECT_NE(Row(outcome.output, level).find(" won "), std::string::npos) << outcome.output;
}

// Each fault fails the check with a line naming where it is; the level without it is still won.
TEST(ContentCheck, NamesTheLevelOrFileAtFault) {
    struct Case {
        const char* fault;
        std::function<void(ContentCopy&)> make;
        std::vector<std::string> named; // lines the output must hold
        int cleanLevel;                 // a level that must stay won and unnamed
    };
    const std::vector<Case> cases = {
        {"an enemy walled in",
         [](ContentCopy& test) {
             // Level 2's first group stands at z 10; its first enemy 5 m to the left and 2 m on.
             test.Edit(test.Level(2), [](json& level) {
                 json& layout = *Named(level, "Layout");
                 for (json wall : {Wall("PenLeft", -7, 12, 0.6, 4.6), Wall("PenRight", -3, 12, 0.6, 4.6),
                                   Wall("PenBack", -5, 10, 4.6, 0.6), Wall("PenFront", -5, 14, 4.6, 0.6)})
                     layout["children"].push_back(wall);
             });
         },
         {"check: Level 2 (levels/Level-2): not won on seed 1 within",
          "check: Level 2 (levels/Level-2): enemy ActionMode/EnemyGroup-1/Enemy-1 cannot be reached"},
         1},
        {"a coin pool smaller than a level's drop",
         [](ContentCopy& test) {
             // Level 1 drops 30 coins, Level 2 35.
             test.Edit(test.content / "scene.json", [](json& scene) {
                 std::function<void(json&)> shrink = [&](json& node) {
                     if (node.contains("components"))
                         for (json& component : node["components"])
                             if (component.contains("fields") && component["fields"].contains("pools"))
                                 for (json& pool : component["fields"]["pools"])
                                     if (pool.value("tag", "") == "coin") pool["size"] = 32;
                     if (node.contains("children"))
                         for (json& child : node["children"])
                             shrink(child);
                 };
                 for (json& object : scene["objects"])
                     shrink(object);
             });
         },
         {"check: Level 2 (levels/Level-2): the coin pool holds 32, the level can drop 35"},
         1},
        {"a shop zone outside the walls",
         [](ContentCopy& test) {
             // Level 1's arena ends at x -10.5; nothing beyond is walkable.
             test.Edit(test.Level(1), [](json& level) {
                 (*Named(level, "ShopZone"))["position"] = {-14, 0, -5};
             });
         },
         {"check: Level 1 (levels/Level-1): shop zone ShopZone cannot be reached on the navigation mesh"},
         2},
        {"an enemy outside every group",
         [](ContentCopy& test) {
             // Level 2's first group at z 10 gives up its first enemy to the action mode itself, where no
             // detector wakes it (it is still there to be shot, so the level is still won).
             test.Edit(test.Level(2), [](json& level) {
                 json& group = *Named(level, "EnemyGroup-1");
                 json enemy = group["children"][0];
                 group["children"].erase(group["children"].begin());
                 enemy["name"] = "Stray";
                 enemy["position"] = {-5, 0, 12};
                 (*Named(level, "ActionMode"))["children"].push_back(enemy);
             });
         },
         {"check: Level 2 (levels/Level-2): enemy ActionMode/Stray has no detector"},
         1},
        {"a broken file nothing names",
         [](ContentCopy& test) {
             std::ofstream(test.content / "templates" / "Stray.json") << "{\"name\": \"Stray\", ";
         },
         {"check: templates/Stray.json: orphaned, and refused: templates/Stray.json"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ContentCopy copy;
        c.make(copy);
        const Outcome outcome = copy.Check();
        EXPECT_EQ(outcome.status, 1) << outcome.output;
        for (const std::string& line : c.named)
            EXPECT_NE(outcome.output.find(line), std::string::npos) << line << "\n" << outcome.output;
        EXPECT_NE(Row(outcome.output, c.cleanLevel).find(" won "), std::string::npos) << outcome.output;
        EXPECT_EQ(outcome.output.find("check: Level " + std::to_string(c.cleanLevel) + " "),
                  std::string::npos)
            << outcome.output;
    }
}
