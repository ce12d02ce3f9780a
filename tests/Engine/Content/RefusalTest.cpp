// Every kind of faulty content file is refused as a whole, with the file, the JSON path and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "ContentTestTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Content/Fields.h"

using namespace Engine;
using namespace ContentTest;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// One row of the table: files to write, one load to attempt and a part of the message the load has
// to fail with. The rows are aggregates, so the order of these members is the order of the values
// in each row, and a new member goes at the end with a default or each row has to change. A row
// that leaves out prepare gets the null default.
struct Refusal {
    // Shown by SCOPED_TRACE in each failure of the row, so a name that no other row has makes a
    // failure easy to place.
    const char* what;
    // Paths are relative to the content folder. They are written after BaseFiles, so a row can add
    // to those or replace one, and an empty list leaves only the base files, as the rows for
    // missing files do.
    Files files;
    // "scene", "scene:<file>", "template:<name>", "asset:<name>", "bullet-template:<name>" (as
    // TemplateRef<Bullet>) or "other-asset:<name>" (as AssetRef<OtherAsset>).
    std::string load;
    // Searched for inside the message, not compared with the whole. A row may begin at "/fields"
    // when the index before it is not the point, or stop early where the rest comes from the
    // system or the JSON parser.
    std::string expected;
    // Makes what a text file cannot hold (links), in the content folder after the files are written.
    void (*prepare)(const std::filesystem::path& folder) = nullptr;
};

// Builds the brackets of nested lists, the repeated steps of long JSON paths and names over the
// system's limits. Zero times gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// A template T of `levels` objects, each the only child of the one above; `innermost` is added to the
// deepest object's keys.
std::string Chain(const std::string& name, int levels, const std::string& innermost = "") {
    // The text stays open while the levels are added: with levels 3 and name C it becomes C's
    // object, then L1 and L2 each inside a children list, then innermost, then two "}]" and the
    // last "}". A chain of n levels thus has 2n - 1 nested containers, and 65 objects take 129,
    // which stays under the parser's 168 and lets the object limit answer.
    std::string text = "{\"name\": \"" + name + "\"";
    // Starts at 1 because the root is the first level. One level gives a lone object without
    // children.
    for (int i = 1; i < levels; ++i)
        text += ", \"children\": [{\"name\": \"L" + std::to_string(i) + "\"";
    // Lands after the name of the deepest object, before that object is closed, so a value that
    // adds keys has to begin with a comma.
    text += innermost;
    // Closes as many lists as the first loop opened. The two loops need the same bounds or the
    // text is no longer valid JSON, and a row would then fail with a parse error instead of its
    // own fault.
    for (int i = 1; i < levels; ++i)
        text += "}]";
    return text + "}";
}

// `levels` lists, each the only element of the one above, around a 1.
std::string NestedList(int levels) {
    // NestedList(3) is [[[1]]]. Zero levels would be the bare number.
    return Repeat("[", levels) + "1" + Repeat("]", levels);
}

// T0 has a Marker; each next template inlines the one before it `copies` times, so the last would hold
// copies^(count - 1) copies of T0.
Files Multiplying(int count, int copies) {
    // T0 needs no other file, so the reading ends there.
    Files files = {
        {"templates/T0.json", R"({"name": "T0", "components": [{"type": "ContentTest.Marker"}]})"}};
    // Multiplying(8, 8) writes T0 to T7, and T7 would hold 8 to the power 7, or 2097152, copies of
    // T0, far over the limit of 100000. The files stay small, since each has only eight children,
    // and T7 needs just seven others in a row, so the file depth limit does not answer first.
    for (int i = 1; i < count; ++i) {
        std::string children;
        // The separator is left out before the first entry, and each copy gets a name of its own,
        // N0, N1 and so on, instead of the template's.
        for (int c = 0; c < copies; ++c)
            children += (c ? ", " : "") + std::string("{\"template\": \"T") + std::to_string(i - 1) +
                        "\", \"name\": \"N" + std::to_string(c) + "\"}";
        // The file name and the number in the object name are the same, and the next round refers
        // to this one as i - 1.
        files.emplace_back("templates/T" + std::to_string(i) + ".json",
                           "{\"name\": \"T" + std::to_string(i) + "\", \"children\": [" + children + "]}");
    }
    return files;
}

// C0 inlines C1, which inlines C2, and so on: a chain of files each read on behalf of the one before.
Files FileChain(int count) {
    Files files;
    // FileChain(20) writes C0 to C19 here. C0 to C7 are all still being read when C8 is asked for,
    // which is where the row expects the refusal.
    for (int i = 0; i < count; ++i)
        files.emplace_back("templates/C" + std::to_string(i) + ".json",
                           "{\"name\": \"C" + std::to_string(i) + "\", \"children\": [{\"template\": \"C" +
                               std::to_string(i + 1) + "\"}]}");
    // Ends the chain with a file that needs no other, so the last link is not missing and only the
    // depth of the chain can make the load fail.
    files.emplace_back("templates/C" + std::to_string(count) + ".json", R"({"name": "End"})");
    return files;
}

// Each link names itself, and following it never reaches a file. The loader's check of the path
// then fails with the system's error for too many links, which is a different case from a file
// that does not exist.
void LinkLoops(const std::filesystem::path& folder) {
    // The files written before have made this folder already, which create_directories accepts.
    std::filesystem::create_directories(folder / "templates");
    // The target is relative, and a relative target is resolved from the folder of the link, so it
    // is "Loop.json" without "templates/". Creating a link does not require its target to exist.
    std::filesystem::create_symlink("Loop.json", folder / "templates/Loop.json");
    std::filesystem::create_symlink("loop.json", folder / "loop.json");
}

// The deepest list a field may hold: 32 brackets each way and a 1 make 65 characters, which is
// longer than the 57 a message shows, so this value reaches the type check and is cut there. It
// has to be defined above Refusals, because namespace-scope objects of one file are initialized in
// the order of their definitions and the table calls substr on it.
const std::string DeepestValue = NestedList(ContentLoader::MaximumValueDepth);

// A scene whose first object has a Marker, then a Turret with these fields: /objects/0/components/1/fields.
Files TurretScene(const std::string& fields) {
    // The Marker takes index 0, so a correct path has to say components/1 and a loader that
    // reported a fixed 0 would be noticed. `fields` is pasted in as raw text, which lets rows pass
    // numbers such as 1e400 that no double could hold.
    return {{"scene.json", R"({"objects": [{"name": "A", "components": [{"type": "ContentTest.Marker"},
        {"type": "ContentTest.Turret", "fields": )" +
                               fields + "}]}]}"}};
}

// A template T whose root has a Turret with these fields (/components/0/fields), above Base/Barrel.
Files TurretTemplate(const std::string& fields) {
    // Base and Barrel carry no components of their own. That is why "Base" as partner exists but
    // has no Weapon, and the path to the lower object has to be "Base/Barrel", since "Barrel"
    // alone is looked up directly under the root.
    return {{"templates/T.json",
             R"({"name": "T", "components": [{"type": "ContentTest.Turret", "fields": )" + fields +
                 R"(}], "children": [{"name": "Base", "children": [{"name": "Barrel"}]}]})"}};
}

// A template T whose root has a Switchboard and a Button with these calls (/components/1/fields/onClick),
// above a plain child Base.
Files ClickTemplate(const std::string& calls) {
    // The Switchboard comes first and the Button second, hence components/1 in the expected paths.
    // Base has no Switchboard, so it serves both as a valid target for SetActive and as one that
    // lacks the named component.
    return {{"templates/T.json",
             R"({"name": "T", "components": [{"type": "ContentTest.Switchboard"},
                 {"type": "Engine.Button", "fields": {"onClick": )" +
                 calls + R"(}}], "children": [{"name": "Base"}]})"}};
}

// One call to the root's Switchboard: `operation` and the rest of its keys.
Files SwitchboardCall(const std::string& operation, const std::string& rest = "") {
    // `rest` follows the closing quote of the operation, so it begins with a comma: operation
    // SetCount with the rest `, "argument": 2.5` yields one call object with four keys. The target
    // "." is the root, which holds the Switchboard.
    return ClickTemplate(R"([{"target": ".", "component": "ContentTest.Switchboard", "operation": ")" +
                         operation + "\"" + rest + "}]");
}

// A template T with one component of `type` and these fields (/components/0/fields).
Files OneComponent(const std::string& type, const std::string& fields) {
    // Gives a list of one file, like the other single-file builders. Rows that need an asset
    // beside the template take element [0] and put it in a list of their own.
    return {{"templates/T.json",
             R"({"name": "T", "components": [{"type": ")" + type + R"(", "fields": )" + fields + "}]}"}};
}

// An asset X of `type` with these fields (/fields).
Files AssetFile(const std::string& type, const std::string& fields) {
    // The file is X whatever the type, so the rows using it load "asset:X" and expect paths that
    // begin with assets/X.json.
    return {{"assets/X.json", R"({"type": ")" + type + R"(", "fields": )" + fields + "}"}};
}

// An animator controller X with a Float "Speed", a Trigger "Jump", states Idle and Run, and these
// transitions (/fields/transitions).
Files Controller(const std::string& transitions) {
    // The raw text leaves the fields object open after the "transitions" key and the brace
    // appended below closes it, while AssetFile closes the file's own object. Speed being a Float
    // gives the condition rows a parameter whose type does not suit the Equals mode.
    return AssetFile("Engine.AnimatorStateMachine", R"({
        "parameters": [{"name": "Speed", "type": "Float"}, {"name": "Jump", "type": "Trigger"}],
        "states": [{"name": "Idle"}, {"name": "Run"}], "transitions": )" +
                                                        transitions + "}");
}

// Written for each row before its own files. The two Broken files are faulty on purpose, which
// does not disturb other rows because a file is read only when a load or a reference names it.
// Plain has a root without a Bullet, and Other is an asset that is no Settings, for the rows about
// a wrong type.
const Files BaseFiles = {
    {"templates/Bullet.json", R"({"name": "Bullet", "components": [{"type": "ContentTest.Bullet"}]})"},
    {"templates/Plain.json", R"({"name": "Plain", "components": [{"type": "ContentTest.Marker"}]})"},
    {"templates/Broken.json", R"({"name": "Broken", "components": [{"type": "ContentTest.Bullet",
        "fields": {"damage": "lots"}}]})"},
    {"assets/Settings.json", R"({"type": "ContentTest.Settings"})"},
    {"assets/Other.json", R"({"type": "ContentTest.OtherAsset"})"},
    {"assets/Broken.json", R"({"type": "ContentTest.Settings", )"},
};

const std::vector<Refusal> Refusals = {
    // Values and limits.
    {"above the range", TurretScene(R"({"fireRate": 25})"), "scene",
     "scene.json: /objects/0/components/1/fields/fireRate: 25 is outside 0.2..20"},
    {"below the range", TurretScene(R"({"fireRate": 0.1})"), "scene",
     "/fields/fireRate: 0.1 is outside 0.2..20"},
    {"range of a list element", TurretScene(R"({"steps": [0, 2]})"), "scene",
     "/fields/steps/1: 2 is outside -1..1"},
    {"range inside a record of a list", TurretScene(R"({"pools": [{"size": 1}, {"size": 500}]})"), "scene",
     "scene.json: /objects/0/components/1/fields/pools/1/size: 500 is outside 0..100"},
    {"range in an asset",
     {{"assets/X.json", R"({"type": "ContentTest.Settings", "fields": {"speed": 11}})"}},
     "asset:X",
     "assets/X.json: /fields/speed: 11 is outside 0..10"},
    {"bool", TurretScene(R"({"armed": 1})"), "scene", "/fields/armed: expected true or false, got 1"},
    {"fraction for an integer", TurretScene(R"({"ammo": 2.5})"), "scene",
     "/fields/ammo: expected a whole number, got 2.5"},
    {"integer too large", TurretScene(R"({"ammo": 3000000000})"), "scene",
     "/fields/ammo: 3000000000 is outside -2147483648..2147483647"},
    {"string", TurretScene(R"({"label": 5})"), "scene", "/fields/label: expected a string, got 5"},
    {"vector length", TurretScene(R"({"offset": [1, 2]})"), "scene",
     "/fields/offset: expected [x, y, z] (3 numbers), got [1,2]"},
    {"vector element", TurretScene(R"({"offset": [1, "2", 3]})"), "scene",
     "/fields/offset/1: expected a number, got \"2\""},
    {"rotation", TurretScene(R"({"aim": "up"})"), "scene", "/fields/aim: expected Euler angles in degrees"},
    {"colour channel", TurretScene(R"({"tint": [1, 1.5, 0]})"), "scene",
     "/fields/tint/1: 1.5 is outside 0..1"},
    {"colour text", TurretScene(R"({"tint": "#12345"})"), "scene", "/fields/tint: expected a colour"},
    {"enum name", TurretScene(R"({"kind": "Sniper"})"), "scene",
     "/fields/kind: unknown name \"Sniper\" (expected one of Pistol, Rifle, Shotgun)"},
    {"enum name in a list", TurretScene(R"({"modes": ["Rifle", "Laser"]})"), "scene",
     "/fields/modes/1: unknown name \"Laser\""},
    {"layer in a mask", TurretScene(R"({"mask": ["Enemy", "Water"]})"), "scene",
     "/fields/mask/1: unknown layer \"Water\""},
    {"record that is not an object", TurretScene(R"({"pools": [3]})"), "scene",
     "/fields/pools/0: expected an object, got 3"},
    {"number beyond the range of doubles", TurretScene(R"({"fireRate": 1e400})"), "scene",
     "scene.json: /objects/0/components/1/fields/fireRate: not valid JSON: number overflow parsing '1e400'"},
    {"negative number beyond the range of doubles in an asset",
     {{"assets/X.json", R"({"type": "ContentTest.Settings", "fields": {"speed": -1e395}})"}},
     "asset:X",
     "assets/X.json: /fields/speed: not valid JSON: number overflow parsing '-1e395'"},
    {"number beyond the range of doubles in a list", TurretScene(R"({"steps": [0, 1e400]})"), "scene",
     "/fields/steps/1: not valid JSON: number overflow"},
    // Found by fuzzing the loader (fuzz/content_loader_fuzz), as the fuzzer wrote them.
    {"fuzzed: a name beyond the range of doubles",
     {{"templates/T.json", "{\n  \"name\":-1e3950l-1\",Max [\n  "}},
     "template:T",
     "templates/T.json: /name: not valid JSON: number overflow parsing '-1e3950'"},
    {"fuzzed: a whole file beyond the range of doubles",
     {{"assets/X.json", "-1e95395for-\":$ \n}\n"}},
     "asset:X",
     "assets/X.json: not valid JSON: number overflow parsing '-1e95395'"},
    {"memory running out",
     {{"scene.json", R"({"objects": [{"name": "A", "components": [{"type": "ContentTest.Glutton",
        "fields": {"appetite": 1}}]}]})"}},
     "scene",
     "scene.json: there is not enough memory to load it"},
    {"memory running out in a template the scene inlines",
     {{"templates/G.json", R"({"name": "G", "components": [{"type": "ContentTest.Glutton",
        "fields": {"appetite": 1}}]})"},
      {"scene.json", R"({"objects": [{"name": "A"}, {"template": "G"}]})"}},
     "scene",
     "templates/G.json: there is not enough memory to load it (needed by scene.json)"},
    {"file larger than a content file may be",
     {{"templates/Big.json", R"({"name": "Big"})" + std::string(ContentLoader::MaximumFileSize, ' ')},
      {"scene.json", R"({"objects": [{"template": "Big"}]})"}},
     "scene",
     "templates/Big.json: the file is larger than 8 MiB, the most a content file may hold (needed by "
     "scene.json at /objects/0/template)"},
    // Flag enums, the enabled key and properties.
    {"flag name", OneComponent("ContentTest.Gimbal", R"({"locks": "Yaw | Spin"})"), "template:T",
     "templates/T.json: /components/0/fields/locks: unknown name \"Spin\" (expected one of None, Yaw, Pitch, "
     "Roll, "
     "All)"},
    {"flag name in a list",
     OneComponent("Engine.Rigidbody", R"({"constraints": ["FreezeRotationX", "Frozen"]})"), "template:T",
     "templates/T.json: /components/0/fields/constraints/1: unknown name \"Frozen\""},
    {"empty flag name", OneComponent("ContentTest.Gimbal", R"({"locks": "Yaw || Roll"})"), "template:T",
     "/fields/locks: \"Yaw || Roll\" has an empty name between \"|\""},
    {"flags that are neither text nor a list", OneComponent("ContentTest.Gimbal", R"({"locks": 3})"),
     "template:T", "/fields/locks: expected names joined by \" | \" or a list of names, got 3"},
    {"property outside its range", OneComponent("ContentTest.Gimbal", R"({"gain": 11})"), "template:T",
     "/fields/gain: 11 is outside 0..10"},
    {"enabled that is not a bool",
     {{"templates/T.json",
       R"({"name": "T", "components": [{"type": "ContentTest.Gimbal", "enabled": "no"}]})"}},
     "template:T",
     "templates/T.json: /components/0/enabled: expected true or false, got \"no\""},
    // Engine components and assets.
    {"fill amount above full", OneComponent("Engine.Image", R"({"fillAmount": 1.5})"), "template:T",
     "templates/T.json: /components/0/fields/fillAmount: 1.5 is outside 0..1"},
    {"image type", OneComponent("Engine.Image", R"({"type": "Radial"})"), "template:T",
     "/fields/type: unknown name \"Radial\" (expected one of Simple, Filled)"},
    {"wheel entry field", AssetFile("ContentTest.WheelWeapon", R"({"wheel": {"label": "Pistol"}})"),
     "asset:X", "assets/X.json: /fields/wheel/label: unknown field \"label\" of Engine.RadialButtonInfo"},
    {"particle burst count", OneComponent("Engine.ParticleSystem", R"({"bursts": [{"count": -1}]})"),
     "template:T", "/fields/bursts/0/count: -1 is outside 0..10000"},
    {"particle stop action", OneComponent("Engine.ParticleSystem", R"({"stopAction": "Explode"})"),
     "template:T", "/fields/stopAction: unknown name \"Explode\" (expected one of None, Disable, Destroy)"},
    {"particle material of another type",
     OneComponent("Engine.ParticleSystem", R"({"material": "Settings"})"), "template:T",
     "/fields/material: the asset \"Settings\" is a ContentTest.Settings, not a Engine.Material"},
    {"missing material", OneComponent("Engine.MeshRenderer", R"({"material": "Nope"})"), "template:T",
     "/fields/material: the asset \"Nope\" does not exist (assets/Nope.json)"},
    {"material colour", AssetFile("Engine.Material", R"({"color": [1, 2, 0]})"), "asset:X",
     "assets/X.json: /fields/color/1: 2 is outside 0..1"},
    {"line width", OneComponent("Engine.LineRenderer", R"({"width": -1})"), "template:T",
     "/fields/width: -1 is outside 0..1000"},
    {"mesh filter naming a material",
     {{"assets/M.json", R"({"type": "Engine.Material"})"},
      OneComponent("Engine.MeshFilter", R"({"mesh": "M"})")[0]},
     "template:T",
     "/fields/mesh: the asset \"M\" is a Engine.Material, not a Engine.Mesh"},
    {"unknown primitive", AssetFile("Engine.Mesh", R"({"primitive": "Torus"})"), "asset:X",
     "assets/X.json: /fields/primitive: unknown name \"Torus\""},
    {"primitive with geometry", AssetFile("Engine.Mesh", R"({"primitive": "Cube", "triangles": [0, 1, 2]})"),
     "asset:X", "assets/X.json: /fields/triangles: a primitive mesh takes no geometry of its own"},
    {"triangle naming no vertex",
     AssetFile("Engine.Mesh", R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 0, 0]], "triangles": [0, 1, 3]})"),
     "asset:X", "assets/X.json: /fields/triangles/2: 3 names no vertex (there are 3)"},
    {"triangles not whole", AssetFile("Engine.Mesh", R"({"vertices": [[0, 0, 0]], "triangles": [0, 0]})"),
     "asset:X", "assets/X.json: /fields/triangles: 2 indices are not whole triangles"},
    {"normals not one per vertex",
     AssetFile("Engine.Mesh", R"({"vertices": [[0, 0, 0], [0, 1, 0]], "normals": [[0, 1, 0]]})"), "asset:X",
     "assets/X.json: /fields/normals: 1 normals for 2 vertices"},
    {"animator naming a material",
     {{"assets/M.json", R"({"type": "Engine.Material"})"},
      OneComponent("Engine.Animator", R"({"controller": "M"})")[0]},
     "template:T",
     "templates/T.json: /components/0/fields/controller: the asset \"M\" is a Engine.Material, not a "
     "Engine.AnimatorStateMachine"},
    {"transition to no state", Controller(R"([{"from": "Idle", "to": "Walk"}])"), "asset:X",
     "assets/X.json: /fields/transitions/0/to: the controller has no state \"Walk\""},
    {"transition from no state", Controller(R"([{"from": "Fly", "to": "Run"}])"), "asset:X",
     "/fields/transitions/0/from: the controller has no state \"Fly\""},
    {"transition without a destination", Controller(R"([{"from": "Idle"}])"), "asset:X",
     "assets/X.json: /fields/transitions/0: a transition names the state it goes to in \"to\""},
    {"condition on no parameter",
     Controller(
         R"([{"to": "Run", "conditions": [{"mode": "Greater", "parameter": "Sped", "threshold": 1}]}])"),
     "asset:X",
     "assets/X.json: /fields/transitions/0/conditions/0/parameter: the controller has no parameter "
     "\"Sped\""},
    {"condition a parameter's type cannot meet",
     Controller(R"([{"to": "Run", "conditions": [{"mode": "Equals", "parameter": "Speed"}]}])"), "asset:X",
     "/fields/transitions/0/conditions/0/mode: Equals cannot test the Float parameter \"Speed\""},
    {"condition mode",
     Controller(R"([{"to": "Run", "conditions": [{"mode": "Above", "parameter": "Speed"}]}])"), "asset:X",
     "/fields/transitions/0/conditions/0/mode: unknown name \"Above\""},
    {"parameter declared twice",
     AssetFile("Engine.AnimatorStateMachine",
               R"({"parameters": [{"name": "Jump", "type": "Trigger"}, {"name": "Jump", "type": "Bool"}]})"),
     "asset:X", "assets/X.json: /fields/parameters/1/name: the parameter \"Jump\" is declared twice"},
    {"parameter default of another type",
     AssetFile("Engine.AnimatorStateMachine", R"({"parameters": [{"name": "Speed", "defaultFloat": 1}]})"),
     "asset:X",
     "assets/X.json: /fields/parameters/0/defaultFloat: the parameter \"Speed\" is a Bool: defaultFloat does "
     "not apply"},
    {"state declared twice",
     AssetFile("Engine.AnimatorStateMachine", R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})"),
     "asset:X", "/fields/states/1/name: the state \"Idle\" is declared twice"},
    {"state without a name", AssetFile("Engine.AnimatorStateMachine", R"({"states": [{"length": 1}]})"),
     "asset:X", "assets/X.json: /fields/states/0: a state needs a name"},
    {"state of no length",
     AssetFile("Engine.AnimatorStateMachine", R"({"states": [{"name": "A", "length": 0}]})"), "asset:X",
     "/fields/states/0/length: 0 is outside 0.001..3600"},
    {"default state",
     AssetFile("Engine.AnimatorStateMachine", R"({"states": [{"name": "Idle"}], "defaultState": "Run"})"),
     "asset:X", "assets/X.json: /fields/defaultState: the controller has no state \"Run\""},
    {"controller inside a template",
     {{"assets/X.json", R"({"type": "Engine.AnimatorStateMachine", "fields": {"states": [{"name": "A"}],
        "transitions": [{"to": "B"}]}})"},
      OneComponent("Engine.Animator", R"({"controller": "X"})")[0]},
     "template:T",
     "assets/X.json: /fields/transitions/0/to: the controller has no state \"B\" (needed by templates/T.json "
     "at "
     "/components/0/fields/controller)"},
    // Sound assets: the layers, their envelope and pitch limits, and a mix that would clip.
    {"sound without layers", AssetFile("Engine.SoundAsset", R"({"duration": 0.1})"), "asset:X",
     "assets/X.json: /fields: a sound needs at least one layer"},
    {"sound of five layers",
     AssetFile("Engine.SoundAsset", R"({"layers": [{"volume": 0.1}, {"volume": 0.1}, {"volume": 0.1},
        {"volume": 0.1}, {"volume": 0.1}]})"),
     "asset:X", "assets/X.json: /fields/layers/4: a sound mixes at most 4 layers, this one has 5"},
    {"sound waveform", AssetFile("Engine.SoundAsset", R"({"layers": [{"waveform": "Pulse"}]})"), "asset:X",
     "assets/X.json: /fields/layers/0/waveform: unknown name \"Pulse\""},
    {"sound filter", AssetFile("Engine.SoundAsset", R"({"layers": [{"filter": "BandPass"}]})"), "asset:X",
     "assets/X.json: /fields/layers/0/filter: unknown name \"BandPass\""},
    {"sound attack that clicks", AssetFile("Engine.SoundAsset", R"({"layers": [{"attack": 0}]})"), "asset:X",
     "assets/X.json: /fields/layers/0/attack: 0 is outside 0.002..10"},
    {"sound release that clicks", AssetFile("Engine.SoundAsset", R"({"layers": [{"release": 0.001}]})"),
     "asset:X", "assets/X.json: /fields/layers/0/release: 0.001 is outside 0.002..10"},
    {"sound square duty", AssetFile("Engine.SoundAsset", R"({"layers": [{"duty": 1}]})"), "asset:X",
     "assets/X.json: /fields/layers/0/duty: 1 is outside 0.05..0.95"},
    {"sound pitch above the sample rate's half",
     AssetFile("Engine.SoundAsset", R"({"layers": [{"endPitch": 30000}]})"), "asset:X",
     "assets/X.json: /fields/layers/0/endPitch: 30000 is outside 20..24000"},
    {"sound duration", AssetFile("Engine.SoundAsset", R"({"duration": 0, "layers": [{}]})"), "asset:X",
     "assets/X.json: /fields/duration: 0 is outside 0.01..10"},
    {"sound voice limit", AssetFile("Engine.SoundAsset", R"({"voiceLimit": 0, "layers": [{}]})"), "asset:X",
     "assets/X.json: /fields/voiceLimit: 0 is outside 1..24"},
    {"sound layer starting after the end",
     AssetFile("Engine.SoundAsset", R"({"duration": 0.2, "layers": [{}, {"delay": 0.2}]})"), "asset:X",
     "assets/X.json: /fields/layers/1/delay: the layer starts at 0.2 s, not before the sound ends at 0.2 s"},
    {"sound layer running past the end",
     AssetFile("Engine.SoundAsset", R"({"duration": 0.2, "layers": [{"delay": 0.1, "length": 0.15}]})"),
     "asset:X",
     "assets/X.json: /fields/layers/0/length: the layer runs to 0.25 s, past the sound's end at 0.2 s"},
    {"sound layer shorter than its attack and release",
     AssetFile("Engine.SoundAsset", R"({"duration": 0.2, "layers": [{"length": 0.05, "attack": 0.04,
        "release": 0.02}]})"),
     "asset:X",
     "assets/X.json: /fields/layers/0/length: the layer's attack and release take 0.06 s, longer than the "
     "layer's 0.05 s"},
    {"sound mixed over full scale",
     AssetFile("Engine.SoundAsset", R"({"layers": [{"sustain": 1, "waveform": "Square"},
        {"sustain": 1, "waveform": "Square"}]})"),
     "asset:X",
     "assets/X.json: /fields: the layers mixed peak at 2.000, at or over full scale: lower the volumes"},
    // Sizes: nesting, multiplying templates, huge values.
    {"objects nested too deep",
     {{"templates/Deep.json", Chain("Deep", ContentLoader::MaximumObjectDepth + 1)}},
     "template:Deep",
     "templates/Deep.json: " + Repeat("/children/0", ContentLoader::MaximumObjectDepth) +
         ": objects are nested more than 64 levels deep"},
    // Refused by the parser before it builds the value: a container at level 2k+1 is "/children/0" k times.
    {"objects nested ten thousand deep",
     {{"templates/Deep.json", Chain("Deep", 10000)}},
     "template:Deep",
     "templates/Deep.json: " + Repeat("/children/0", ContentLoader::MaximumJsonDepth / 2) +
         ": lists and objects are nested more than 168 levels deep"},
    {"inlined template nesting objects too deep",
     {{"templates/A.json", Chain("A", 40)},
      {"templates/B.json", Chain("B", 31, R"(, "children": [{"template": "A"}])")}},
     "template:B",
     "templates/B.json: " + Repeat("/children/0", 31) +
         "/template: the template \"A\" is 40 levels deep: here it would nest objects more than 64 levels "
         "deep"},
    {"field value nested too deep",
     TurretScene("{\"offset\": " + NestedList(ContentLoader::MaximumValueDepth + 1) + "}"), "scene",
     "scene.json: /objects/0/components/1/fields/offset: the value is nested more than 32 levels deep"},
    {"field value nested ten thousand deep", TurretScene("{\"offset\": " + NestedList(10000) + "}"), "scene",
     "scene.json: /objects/0/components/1/fields/offset" + Repeat("/0", ContentLoader::MaximumJsonDepth - 6) +
         ": lists and objects are nested more than 168 levels deep"},
    {"deep value shown by its start", TurretScene("{\"offset\": " + DeepestValue + "}"), "scene",
     "/fields/offset: expected [x, y, z] (3 numbers), got " + DeepestValue.substr(0, 57) + "..."},
    {"huge value shown by its start", TurretScene("{\"offset\": [" + Repeat("1,", 100000) + "1]}"), "scene",
     "/fields/offset: expected [x, y, z] (3 numbers), got [" + Repeat("1,", 28) + "..."},
    {"templates multiplying one another", Multiplying(8, 8), "template:T7",
     "the load would build more than 100000 objects"},
    {"copies a record makes at run time",
     Files{
         {"templates/Wide.json", "{\"name\": \"Wide\", \"components\": [{\"type\": \"ContentTest.Bullet\"}], "
                                 "\"children\": [" +
                                     Repeat("{\"name\": \"C\"}, ", 999) + "{\"name\": \"C\"}]}"},
         TurretScene(R"({"pools": [{"poolObject": "Wide", "size": 100}]})")[0]},
     "scene",
     "scene.json: /objects/0/components/1/fields/pools/0/size: the load would build more than 100000 "
     "objects: 100 copies of the template \"Wide\", of 1002 objects each, are made at run time"},
    // A template holding a pool: its copies are made again with every copy of the template.
    {"a template with a pool inlined three times",
     Files{
         {"templates/Wide.json", "{\"name\": \"Wide\", \"components\": [{\"type\": \"ContentTest.Bullet\"}], "
                                 "\"children\": [" +
                                     Repeat("{\"name\": \"C\"}, ", 297) + "{\"name\": \"C\"}]}"},
         {"templates/P.json", R"({"name": "P", "components": [{"type": "ContentTest.Turret",
               "fields": {"pools": [{"poolObject": "Wide", "size": 100}]}}]})"},
         {"scene.json", R"({"objects": [{"template": "P", "name": "A"}, {"template": "P", "name": "B"},
               {"template": "P", "name": "C"}]})"}},
     "scene", "scene.json: /objects/2/template: the load would build more than 100000 objects"},
    {"files each needing the next", FileChain(20), "template:C0",
     "the template \"C8\" would be read on behalf of more than 8 files"},
    // Names of types, fields and keys.
    {"unknown field", TurretScene(R"({"bogus": 1})"), "scene",
     "scene.json: /objects/0/components/1/fields/bogus: unknown field \"bogus\" of ContentTest.Turret"},
    {"unknown field of a record", TurretScene(R"({"pools": [{"sise": 1}]})"), "scene",
     "/fields/pools/0/sise: unknown field \"sise\" of ContentTest.PoolEntry"},
    {"unknown component type",
     {{"scene.json", R"({"objects": [{"name": "A", "components": [{"type": "ContentTest.Nope"}]}]})"}},
     "scene",
     "scene.json: /objects/0/components/0/type: unknown component type \"ContentTest.Nope\""},
    {"asset type as a component",
     {{"scene.json", R"({"objects": [{"name": "A", "components": [{"type": "ContentTest.Settings"}]}]})"}},
     "scene",
     "/objects/0/components/0/type: \"ContentTest.Settings\" is an asset type, not a component type"},
    {"component without a type",
     {{"scene.json", R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})"}},
     "scene",
     "/objects/0/components/0: \"type\" is missing"},
    {"unknown node layer",
     {{"scene.json", R"({"objects": [{"name": "A", "layer": "Water"}]})"}},
     "scene",
     "scene.json: /objects/0/layer: unknown layer \"Water\""},
    {"unknown node key",
     {{"scene.json", R"({"objects": [{"name": "A", "colour": "red"}]})"}},
     "scene",
     "scene.json: /objects/0/colour: unknown key \"colour\""},
    {"node without a name",
     {{"templates/T.json", R"({"name": "T", "children": [{"tag": "Player"}]})"}},
     "template:T",
     "templates/T.json: /children/0: \"name\" is missing"},
    {"name with a slash",
     {{"templates/T.json", R"({"name": "A/B"})"}},
     "template:T",
     "templates/T.json: /name: the object name \"A/B\" cannot contain '/'"},
    {"node position",
     {{"scene.json", R"({"objects": [{"name": "A", "position": [0, 0]}]})"}},
     "scene",
     "scene.json: /objects/0/position: expected [x, y, z]"},
    {"components on a template copy",
     {{"scene.json", R"({"objects": [{"template": "Bullet", "components": []}]})"}},
     "scene",
     "scene.json: /objects/0/components: unknown key \"components\""},
    // Inner references.
    {"reference to no object", TurretTemplate(R"({"barrel": "Base/Nothing"})"), "template:T",
     "templates/T.json: /components/0/fields/barrel: \"Base/Nothing\" names no object of the template"},
    {"reference to an object without the component", TurretTemplate(R"({"partner": "Base"})"), "template:T",
     "templates/T.json: /components/0/fields/partner: the object \"Base\" has no ContentTest.Weapon"},
    {"reference going up", TurretTemplate(R"({"waypoints": ["Base", "../X"]})"), "template:T",
     "templates/T.json: /components/0/fields/waypoints/1: the reference \"../X\" may not go up"},
    {"reference in a record", TurretTemplate(R"({"pools": [{"anchor": "Barrel"}]})"), "template:T",
     "templates/T.json: /components/0/fields/pools/0/anchor: \"Barrel\" names no object of the template"},
    {"scene reference to the virtual root", TurretScene(R"({"barrel": "."})"), "scene",
     "scene.json: /objects/0/components/1/fields/barrel: the reference \".\" must start with the name of a "
     "top-level"},
    {"scene reference to no object", TurretScene(R"({"barrel": "Ghost/Arm"})"), "scene",
     "/fields/barrel: \"Ghost/Arm\" names no object of the scene"},
    {"reference inside an asset",
     {{"assets/X.json", R"({"type": "ContentTest.Settings", "fields": {"pool": {"anchor": "A"}}})"}},
     "asset:X",
     "assets/X.json: /fields/pool/anchor: an asset cannot refer to an object"},
    // Assets and templates by name.
    {"missing asset", TurretScene(R"({"settings": "Missing"})"), "scene",
     "scene.json: /objects/0/components/1/fields/settings: the asset \"Missing\" does not exist "
     "(assets/Missing.json)"},
    {"asset of another type", TurretScene(R"({"settings": "Other"})"), "scene",
     "/fields/settings: the asset \"Other\" is a ContentTest.OtherAsset, not a ContentTest.Settings"},
    {"asset name going up", TurretScene(R"({"settings": "../scene"})"), "scene",
     "/fields/settings: \"../scene\" is not a valid asset name"},
    {"missing template", TurretScene(R"({"bullet": "Nope"})"), "scene",
     "/fields/bullet: the template \"Nope\" does not exist (templates/Nope.json)"},
    {"template without the root component", TurretScene(R"({"bullet": "Plain"})"), "scene",
     "/fields/bullet: the template \"Plain\" has no ContentTest.Bullet on its root"},
    {"template name going up", TurretScene(R"({"bullet": "levels/../../scene"})"), "scene",
     "/fields/bullet: \"levels/../../scene\" is not a valid template name"},
    {"absolute template name", TurretScene(R"({"bullet": "/etc/passwd"})"), "scene",
     "/fields/bullet: \"/etc/passwd\" is not a valid template name"},
    {"missing inlined template",
     {{"scene.json", R"({"objects": [{"template": "Nope"}]})"}},
     "scene",
     "scene.json: /objects/0/template: the template \"Nope\" does not exist"},
    {"inlining cycle",
     {{"templates/A.json", R"({"name": "A", "children": [{"template": "B"}]})"},
      {"templates/B.json", R"({"name": "B", "children": [{"template": "A"}]})"}},
     "template:A",
     "templates/B.json: /children/0/template: the template \"A\" depends on itself: templates/A.json -> "
     "templates/B.json -> templates/A.json"},
    {"template referring to itself",
     {{"templates/Self.json", R"({"name": "Self", "components": [{"type": "ContentTest.Turret",
        "fields": {"bullet": "Self"}}]})"}},
     "template:Self",
     "templates/Self.json: /components/0/fields/bullet: the template \"Self\" depends on itself"},
    {"fault inside an inlined template",
     {{"scene.json", R"({"objects": [{"template": "Broken"}]})"}},
     "scene",
     "templates/Broken.json: /components/0/fields/damage: expected a number, got \"lots\" (needed by "
     "scene.json at "
     "/objects/0/template)"},
    {"fault inside a referenced asset", TurretScene(R"({"settings": "Broken"})"), "scene",
     "assets/Broken.json: not valid JSON"},
    // Whole files.
    {"invalid JSON",
     {{"templates/T.json", R"({"name": "T",)"}},
     "template:T",
     "templates/T.json: not valid JSON: parse error at line 1"},
    {"scene that is not an object",
     {{"scene.json", "[1, 2]"}},
     "scene",
     "scene.json: expected an object, got [1,2]"},
    {"scene without objects", {{"scene.json", "{}"}}, "scene", "scene.json: \"objects\" is missing"},
    {"scene file outside the folder",
     {},
     "scene:../scene.json",
     "\"../scene.json\" is not a valid scene file name"},
    {"missing scene file", {}, "scene:none.json", "none.json: the scene file does not exist"},
    {"missing template file", {}, "template:Nope", "templates/Nope.json: the template does not exist"},
    // Paths the system cannot examine.
    {"template file in a loop of links",
     {},
     "template:Loop",
     "templates/Loop.json: the template cannot be examined: Too many levels of symbolic links",
     LinkLoops},
    {"referenced template in a loop of links", TurretScene(R"({"bullet": "Loop"})"), "scene",
     "/fields/bullet: the template \"Loop\" cannot be examined (templates/Loop.json): Too many levels of "
     "symbolic links",
     LinkLoops},
    {"scene file in a loop of links",
     {},
     "scene:loop.json",
     "loop.json: the scene file cannot be examined: Too many levels of symbolic links",
     LinkLoops},
    {"template path over the system limit",
     {},
     "template:" + Repeat("a/", 2100) + "T",
     "the template cannot be examined: File name too long"},
    {"asset name over the system limit", TurretScene("{\"settings\": \"" + Repeat("a", 300) + "\"}"), "scene",
     "/fields/settings: the asset \"" + Repeat("a", 57) + "...\" cannot be examined (assets/"},
    {"unknown asset type",
     {{"assets/X.json", R"({"type": "ContentTest.Nope"})"}},
     "asset:X",
     "assets/X.json: /type: unknown asset type \"ContentTest.Nope\""},
    {"component type as an asset",
     {{"assets/X.json", R"({"type": "ContentTest.Bullet"})"}},
     "asset:X",
     "assets/X.json: /type: \"ContentTest.Bullet\" is a component type, not an asset type"},
    {"unknown asset key",
     {{"assets/X.json", R"({"type": "ContentTest.Settings", "feilds": {}})"}},
     "asset:X",
     "assets/X.json: /feilds: unknown key \"feilds\""},
    {"typed template load",
     {},
     "bullet-template:Plain",
     "templates/Plain.json: the template \"Plain\" has no ContentTest.Bullet on its root"},
    {"typed asset load",
     {},
     "other-asset:Settings",
     "assets/Settings.json: /type: the asset is a ContentTest.Settings, not a ContentTest.OtherAsset"},
    // Authored calls.
    {"call to no object", ClickTemplate(R"([{"target": "Lid", "operation": "SetActive", "argument": true}])"),
     "template:T",
     "templates/T.json: /components/1/fields/onClick/0/target: \"Lid\" names no object of the template"},
    {"call to an object without the component",
     ClickTemplate(R"([{"target": "Base", "component": "ContentTest.Switchboard", "operation": "Restart"}])"),
     "template:T", "/onClick/0/target: the object \"Base\" has no ContentTest.Switchboard"},
    {"call to an unknown component type",
     ClickTemplate(R"([{"target": ".", "component": "ContentTest.Nope", "operation": "Restart"}])"),
     "template:T", "/onClick/0/component: unknown component type \"ContentTest.Nope\""},
    {"call to an asset type",
     ClickTemplate(R"([{"target": ".", "component": "ContentTest.Settings", "operation": "Restart"}])"),
     "template:T", "/onClick/0/component: \"ContentTest.Settings\" is an asset type, not a component type"},
    {"call naming the object as a component",
     ClickTemplate(R"([{"target": ".", "component": "Engine.SceneObject", "operation": "SetActive"}])"),
     "template:T",
     "/onClick/0/component: \"Engine.SceneObject\" is not a component: leave \"component\" out to call an "
     "operation of the object itself"},
    {"unknown operation", SwitchboardCall("Explode"), "template:T",
     "templates/T.json: /components/1/fields/onClick/0/operation: ContentTest.Switchboard has no operation "
     "\"Explode\" that content may call (it has Restart, SetCount, SetGain, SetLabel, SetArmed, Fail)"},
    {"operation of a subclass named on its base", SwitchboardCall("Shout"), "template:T",
     "/onClick/0/operation: ContentTest.Switchboard has no operation \"Shout\""},
    {"operation of a component that declares none",
     ClickTemplate(R"([{"target": ".", "component": "Engine.Button", "operation": "OnCreate"}])"),
     "template:T",
     "/onClick/0/operation: Engine.Button has no operation \"OnCreate\" that content may call (it has none)"},
    {"unknown operation of the object", ClickTemplate(R"([{"target": "Base", "operation": "Destroy"}])"),
     "template:T",
     "/onClick/0/operation: Engine.SceneObject has no operation \"Destroy\" that content may "
     "call (it has SetActive)"},
    {"argument to an operation without one", SwitchboardCall("Restart", R"(, "argument": 1)"), "template:T",
     "/onClick/0/argument: the operation \"Restart\" of ContentTest.Switchboard takes no argument"},
    {"missing argument", ClickTemplate(R"([{"target": "Base", "operation": "SetActive"}])"), "template:T",
     "templates/T.json: /components/1/fields/onClick/0: the operation \"SetActive\" of Engine.SceneObject "
     "takes true or false as \"argument\""},
    {"number for a bool argument",
     ClickTemplate(R"([{"target": "Base", "operation": "SetActive", "argument": 1}])"), "template:T",
     "/onClick/0/argument: the operation \"SetActive\" of Engine.SceneObject takes true or false, got 1"},
    {"string for an integer argument", SwitchboardCall("SetCount", R"(, "argument": "3")"), "template:T",
     "/onClick/0/argument: the operation \"SetCount\" of ContentTest.Switchboard takes a whole number, "
     "got \"3\""},
    {"fraction for an integer argument", SwitchboardCall("SetCount", R"(, "argument": 2.5)"), "template:T",
     "/onClick/0/argument: expected a whole number, got 2.5"},
    {"integer argument outside its type", SwitchboardCall("SetCount", R"(, "argument": 3000000000)"),
     "template:T", "/onClick/0/argument: 3000000000 is outside -2147483648..2147483647"},
    {"bool for a float argument", SwitchboardCall("SetGain", R"(, "argument": true)"), "template:T",
     "/onClick/0/argument: the operation \"SetGain\" of ContentTest.Switchboard takes a number, got true"},
    {"float argument beyond a float", SwitchboardCall("SetGain", R"(, "argument": 1e39)"), "template:T",
     "/onClick/0/argument: 1e+39 is too large"},
    {"number for a string argument", SwitchboardCall("SetLabel", R"(, "argument": 7)"), "template:T",
     "/onClick/0/argument: the operation \"SetLabel\" of ContentTest.Switchboard takes a string, got 7"},
    {"null argument", SwitchboardCall("SetArmed", R"(, "argument": null)"), "template:T",
     "/onClick/0/argument: the operation \"SetArmed\" of ContentTest.Switchboard takes true or false, "
     "got null"},
    {"call without an operation", ClickTemplate(R"([{"target": "Base"}])"), "template:T",
     "/onClick/0: \"operation\" is missing"},
    {"call without a target", ClickTemplate(R"([{"operation": "SetActive", "argument": true}])"),
     "template:T", "/onClick/0: \"target\" is missing"},
    {"misspelt key of a call",
     ClickTemplate(R"([{"target": "Base", "operation": "SetActive", "arg": true}])"), "template:T",
     "/onClick/0/arg: unknown key \"arg\" (expected target, component, operation, argument)"},
    {"call that is no object", ClickTemplate(R"(["Base"])"), "template:T",
     "/onClick/0: expected an object, got \"Base\""},
    {"calls that are no list", ClickTemplate(R"({"target": "Base"})"), "template:T",
     "/components/1/fields/onClick: expected a list"},
    {"second call faulty", ClickTemplate(R"([{"target": "Base", "operation": "SetActive", "argument": true},
        {"target": "Base", "operation": "SetActive", "argument": "yes"}])"),
     "template:T",
     "/onClick/1/argument: the operation \"SetActive\" of Engine.SceneObject takes true or false"},
    {"call in the scene to the scene's root",
     {{"scene.json", R"({"objects": [{"name": "B", "components": [{"type": "Engine.Button", "fields":
        {"onClick": [{"target": ".", "operation": "SetActive", "argument": false}]}}]}]})"}},
     "scene",
     "scene.json: /objects/0/components/0/fields/onClick/0/target: the reference \".\" must start with the "
     "name of a top-level object"},
    {"unknown layer in the physics settings",
     {{"scene.json",
       R"({"objects": [], "physics": {"ignoreLayerCollisions": [["Projectile", "Bullets"]]}})"}},
     "scene",
     "scene.json: /physics/ignoreLayerCollisions/0/1: unknown layer \"Bullets\""},
    {"layer pair of three in the physics settings",
     {{"scene.json",
       R"({"objects": [], "physics": {"ignoreLayerCollisions": [["Ground", "Ragdoll", "Enemy"]]}})"}},
     "scene",
     "scene.json: /physics/ignoreLayerCollisions/0: expected two layer names"},
    {"misspelt key of the physics settings",
     {{"scene.json", R"({"objects": [], "physics": {"ignoreLayers": []}})"}},
     "scene",
     "scene.json: /physics/ignoreLayers: unknown key \"ignoreLayers\" (expected ignoreLayerCollisions)"},
    {"unknown section of the scene file",
     {{"scene.json", R"({"objects": [], "render": {}})"}},
     "scene",
     "scene.json: /render: unknown key \"render\" (expected objects, physics, screen)"},
    {"widest aspect of the screen settings out of range",
     {{"scene.json", R"({"objects": [], "screen": {"widestAspect": 20}})"}},
     "scene",
     "scene.json: /screen/widestAspect: expected 0 (never narrowed) or a width over height from 0.1 to 10, "
     "got "
     "20"},
    {"border colour of the screen settings that is no colour",
     {{"scene.json", R"({"objects": [], "screen": {"borderColor": "dark"}})"}},
     "scene",
     "scene.json: /screen/borderColor:"},
    {"misspelt key of the screen settings",
     {{"scene.json", R"({"objects": [], "screen": {"widestRatio": 0.5}})"}},
     "scene",
     "scene.json: /screen/widestRatio: unknown key \"widestRatio\" (expected widestAspect, borderColor)"},
    {"call in the scene to no object",
     {{"scene.json", R"({"objects": [{"name": "B", "components": [{"type": "Engine.Button", "fields":
        {"onClick": [{"target": "B/Panel", "operation": "SetActive", "argument": false}]}}]}]})"}},
     "scene",
     "/onClick/0/target: \"B/Panel\" names no object of the scene"},
};

// Turns the load text of a row into a call on the loader. It returns void because FAIL() contains
// a return without a value. Errors of the loader pass through to the caller, which judges them.
void Load(ContentLoader& loader, const std::string& load) {
    // Only the first colon separates, so a name may hold further ones.
    const size_t colon = load.find(':');
    // Without a colon, find gives npos and substr(0, npos) is the whole text, so "scene" stays
    // "scene".
    const std::string kind = load.substr(0, colon);
    // The test for npos is needed because npos + 1 wraps to 0, and substr(0) would make "scene"
    // its own name: the load would then look for a file called scene.
    const std::string name = colon == std::string::npos ? std::string() : load.substr(colon + 1);
    // An empty name means the loader's default scene file. A name is passed on unchecked, so
    // "scene:../scene.json" reaches the loader as "../scene.json" and the refusal is the loader's
    // own.
    if (kind == "scene")
        name.empty() ? loader.LoadScene() : loader.LoadScene(name);
    else if (kind == "template")
        loader.LoadTemplate(name);
    else if (kind == "asset")
        loader.LoadAsset(name);
    else if (kind == "bullet-template")
        loader.LoadTemplate<Bullet>(name);
    else if (kind == "other-asset")
        loader.LoadAsset<OtherAsset>(name);
    else
        FAIL() << "unknown load " << load;
}

// Loads a row's files over the base files and gives the refusal's message, or "accepted".
std::string RefusalOf(const Refusal& row) {
    ScratchContent content;
    for (const auto& [file, text] : BaseFiles)
        content.Write(file, text);
    for (const auto& [file, text] : row.files)
        content.Write(file, text);
    if (row.prepare) row.prepare(content.Path());
    ContentLoader loader(content.Path());
    try {
        Load(loader, row.load);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "accepted";
}

} // namespace

TEST(ContentRefusal, EachFaultIsRefusedWithFilePathAndReason) {
    RegisterTestTypes();
    for (const Refusal& row : Refusals) {
        SCOPED_TRACE(row.what);
        const std::string message = RefusalOf(row);
        EXPECT_NE(message.find(row.expected), std::string::npos)
            << "message: " << message << "\nexpected: " << row.expected;
    }
}

// A name, key or file name of any length is quoted by its start, as values are: a refusal is a short line.
TEST(ContentRefusal, LongNamesAndKeysAreShownByTheirStart) {
    RegisterTestTypes();
    const std::string key(1000000, 'k'), shownKey = Repeat("k", 57) + "...";
    const std::string longName(4000, 'n');
    const std::string x(200, 'x'), y(200, 'y'), z(200, 'z');
    // A file name of "templates/" and a long name is shown by its first 57 characters.
    auto shownFile = [](const std::string& name) { return "templates/" + name.substr(0, 47) + "..."; };
    auto shownName = [](const std::string& name) { return "\"" + name.substr(0, 57) + "...\""; };
    const std::string nodeKeys =
        "(expected name, active, tag, layer, position, rotation, scale, components, children)";
    const std::vector<Refusal> cases = {
        {"a megabyte unknown field key", TurretScene("{\"" + key + "\": 1}"), "scene",
         "scene.json: /objects/0/components/1/fields/" + shownKey + ": unknown field \"" + shownKey +
             "\" of ContentTest.Turret"},
        {"a megabyte unknown key of an object",
         {{"scene.json", "{\"objects\": [{\"name\": \"A\", \"" + key + "\": 1}]}"}},
         "scene",
         "scene.json: /objects/0/" + shownKey + ": unknown key \"" + shownKey + "\" " + nodeKeys},
        {"a megabyte key whose value the parser refuses", TurretScene("{\"" + key + "\": 1e400}"), "scene",
         "scene.json: /objects/0/components/1/fields/" + shownKey +
             ": not valid JSON: number overflow parsing '1e400'"},
        {"a 4000-character template name in the scene",
         {{"scene.json", "{\"objects\": [{\"template\": \"" + longName + "\"}]}"}},
         "scene",
         "scene.json: /objects/0/template: the template " + shownName(longName) + " cannot be examined (" +
             shownFile(longName) + "): File name too long"},
        {"a 4000-character template name asked for",
         {},
         "template:" + longName,
         shownFile(longName) + ": the template cannot be examined: File name too long"},
        {"a template of a long name inlining itself",
         {{"templates/" + x + ".json", "{\"name\": \"X\", \"children\": [{\"template\": \"" + x + "\"}]}"}},
         "template:" + x,
         shownFile(x) + ": /children/0/template: the template " + shownName(x) +
             " depends on itself: " + shownFile(x) + " -> " + shownFile(x)},
        {"a fault inside a template of a long name",
         {{"templates/" + y + ".json", R"({"name": "Y", "colour": 1})"},
          {"scene.json", "{\"objects\": [{\"template\": \"" + y + "\"}]}"}},
         "scene",
         shownFile(y) + ": /colour: unknown key \"colour\" " + nodeKeys +
             " (needed by scene.json at /objects/0/template)"},
        {"a fault needed by a template of a long name",
         {{"templates/" + z + ".json", R"({"name": "Z", "children": [{"template": "Broken"}]})"}},
         "template:" + z,
         "templates/Broken.json: /components/0/fields/damage: expected a number, got \"lots\" (needed by " +
             shownFile(z) + " at /children/0/template)"},
    };
    for (const Refusal& row : cases) {
        SCOPED_TRACE(row.what);
        const std::string message = RefusalOf(row);
        EXPECT_EQ(message.substr(0, 1000), row.expected) << "a line of " << message.size() << " characters";
    }
}

namespace {
// Counts of copies declared wrong: each would leave the copies uncounted, so registration refuses it.
struct CopiesOfAMisspeltField {
    TemplateRef<Bullet> poolObject;
    int32_t size = 0;
    static void RegisterFields(Fields<CopiesOfAMisspeltField>& f) {
        f.Field("poolObject", &CopiesOfAMisspeltField::poolObject);
        f.Field("size", &CopiesOfAMisspeltField::size).CopiesOf("poolObjekt");
    }
};
struct CopiesOfAText {
    std::string tag;
    int32_t size = 0;
    static void RegisterFields(Fields<CopiesOfAText>& f) {
        f.Field("tag", &CopiesOfAText::tag);
        f.Field("size", &CopiesOfAText::size).CopiesOf("tag");
    }
};
struct CopiesBeforeTheirTemplate {
    int32_t size = 0;
    TemplateRef<Bullet> poolObject;
    static void RegisterFields(Fields<CopiesBeforeTheirTemplate>& f) {
        f.Field("size", &CopiesBeforeTheirTemplate::size).CopiesOf("poolObject");
        f.Field("poolObject", &CopiesBeforeTheirTemplate::poolObject);
    }
};
class CopiesOnAComponent : public Component {
public:
    TemplateRef<Bullet> poolObject;
    int32_t size = 0;
    static void RegisterFields(Fields<CopiesOnAComponent>& f) {
        f.Field("poolObject", &CopiesOnAComponent::poolObject);
        f.Field("size", &CopiesOnAComponent::size).CopiesOf("poolObject");
    }
};
} // namespace

TEST(ContentRefusal, ACountOfCopiesNamesATemplateFieldOfItsRecord) {
    EXPECT_THROW(FieldTableOf<CopiesOfAMisspeltField>(), std::logic_error);
    EXPECT_THROW(FieldTableOf<CopiesOfAText>(), std::logic_error);
    EXPECT_THROW(FieldTableOf<CopiesBeforeTheirTemplate>(), std::logic_error);
    EXPECT_THROW(FieldTableOf<CopiesOnAComponent>(), std::logic_error);
    const FieldInfo* size = FieldTableOf<PoolEntry>().Find("size");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->copiesOf, "poolObject");
}

// A folder the user may not search (root may search every folder, so this needs another user).
TEST(ContentRefusal, FolderThatCannotBeSearched) {
    if (geteuid() == 0) GTEST_SKIP() << "root searches every folder";
    RegisterTestTypes();
    ScratchContent content;
    // The file is present and valid, so the missing permission is the only thing that can stop the
    // load.
    content.Write("templates/T.json", R"({"name": "T"})");
    // Has to come after Write, which needs to enter the folder. Without search permission on
    // templates, the system refuses to look at T.json at all, so the loader cannot tell whether
    // the file exists. The message therefore speaks of a path that cannot be examined, not of a
    // missing file.
    std::filesystem::permissions(content.Path() / "templates", std::filesystem::perms::none);
    ContentLoader loader(content.Path());
    try {
        loader.LoadTemplate("T");
        ADD_FAILURE() << "accepted";
    } catch (const ContentError& e) {
        // Compares the whole message, unlike the table. This also fixes that the path is relative
        // to the content folder and that nothing follows the reason.
        EXPECT_STREQ(e.what(), "templates/T.json: the template cannot be examined: Permission denied");
    }
}

// Content at every size limit at once loads: 8 files each needing the next, each 64 objects deep, the
// last object of each naming the next file; and a file of the largest size.
TEST(ContentRefusal, ContentAtTheSizeLimitsLoads) {
    RegisterTestTypes();
    ScratchContent content;
    for (const auto& [file, text] : BaseFiles)
        content.Write(file, text);
    const int files = static_cast<int>(ContentLoader::MaximumFileDepth);
    for (int i = 0; i < files; ++i) {
        const std::string next = i + 1 < files ? fmt::format("\"C{}\"", i + 1) : "null";
        std::string text =
            Chain(fmt::format("C{}", i), ContentLoader::MaximumObjectDepth,
                  R"(, "components": [{"type": "ContentTest.Turret", "fields": {"bullet": )" + next + "}}]");
        // The root is a Bullet, so the file before may name it as one.
        text.insert(text.find(", \"children\""), R"(, "components": [{"type": "ContentTest.Bullet"}])");
        content.Write(fmt::format("templates/C{}.json", i), text);
    }
    // A file of the largest size a content file may have.
    const std::string full = R"({"name": "Full"})";
    content.Write("templates/Full.json",
                  full + std::string(ContentLoader::MaximumFileSize - full.size(), ' '));
    ContentLoader loader(content.Path());
    EXPECT_NO_THROW(loader.LoadTemplate("C0"));
    EXPECT_NO_THROW(loader.LoadTemplate("Full"));
}

// The limits themselves are inside the range, and a refused value is not stored anywhere.
TEST(ContentRefusal, RangeLimitsAreInclusive) {
    RegisterTestTypes();
    ScratchContent content;
    // These include the two Broken files, and the loads below succeed all the same because nothing
    // names them.
    for (const auto& [file, text] : BaseFiles)
        content.Write(file, text);
    // Puts a value on the limit in a plain field, in the elements of a list and in a record inside
    // a list: 20 of 0.2..20, -1 and 1 of -1..1, and 100 of 0..100. The temporary list lives until
    // the loop ends, because the range-for holds it by reference.
    for (const auto& [file, text] :
         TurretTemplate(R"({"fireRate": 20, "steps": [-1, 1], "pools": [{"size": 100}]})"))
        content.Write(file, text);
    // The lower limit is registered as the float 0.2f, which is about 0.200000003, while the JSON
    // text 0.2 read as a double lies just below that. A check that merely widened the limit to
    // double would refuse 0.2, so the loader's comparison has to allow for the rounding.
    content.Write("templates/Low.json", R"({"name": "Low", "components": [{"type": "ContentTest.Weapon",
        "fields": {"fireRate": 0.2}}]})");
    ContentLoader loader(content.Path());
    EXPECT_NO_THROW(loader.LoadTemplate("T"));
    EXPECT_NO_THROW(loader.LoadTemplate("Low"));
}
