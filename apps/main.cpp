// The game's executable: loads the scene from the content folder and runs it, headless or in a window.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Brackwater/RegisterTypes.h"
#include "Engine/App/CommandLine.h"
#include "Engine/App/FrameLoop.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Registry/EngineTypes.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/Services/DataFolder.h"
#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/Prefs.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

constexpr int ExitUsage = 64;
constexpr int ExitContent = 2;
constexpr double DefaultHeadlessSeconds = 10;

// --content, else $TARNFIELD_CONTENT, else content/ beside the build folder the executable sits in, else
// the repository's content folder this program was built from. Never the current directory.
std::filesystem::path FindContent(const std::filesystem::path& given) {
    std::error_code ec;
    if (!given.empty()) {
        auto absolute = std::filesystem::absolute(given, ec);
        return ec ? given : absolute;
    }
    if (const char* env = std::getenv("TARNFIELD_CONTENT"); env && *env) return env;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto besideBuild = exe.parent_path().parent_path() / "content";
        if (std::filesystem::exists(besideBuild / "scene.json", ec)) return besideBuild;
    }
    return TARNFIELD_CONTENT_DIR;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = Engine::CommandLine::Parse(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "tarnfield: %s\n%s", error.c_str(), Engine::CommandLine::Usage());
        return ExitUsage;
    }
    if (options->help) {
        std::fputs(Engine::CommandLine::Usage(), stdout);
        return 0;
    }
    if (!options->headless) {
        // Until the window driver lands, a plain start runs the game headless for a short while so the
        // first command of the README still plays a level end to end.
        std::fprintf(stderr, "tarnfield: no window driver in this build; running headless\n");
        options->headless = true;
        if (options->seconds <= 0) options->seconds = DefaultHeadlessSeconds;
    }

    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();

    if (!options->dataDir.empty()) Engine::DataFolder::SetOverride(options->dataDir);
    const std::filesystem::path dataFolder = Engine::DataFolder::Path();

    std::shared_ptr<const Engine::Template> sceneTemplate;
    const std::filesystem::path contentFolder = FindContent(options->contentDir);
    try {
        Engine::ContentLoader loader(contentFolder);
        sceneTemplate = loader.LoadScene("scene.json");
    } catch (const Engine::ContentError& e) {
        std::fprintf(stderr, "tarnfield: content error: %s\n", e.what());
        return ExitContent;
    }

    Engine::PreferenceStore store;
    store.Open(dataFolder);
    Engine::Prefs::Install(&store);
    Engine::AnalyticsClient analytics(dataFolder);
    Engine::Analytics::Install(&analytics);

    {
        Engine::Scene scene;
        scene.Load(*sceneTemplate);
        Engine::FrameLoop::RunHeadless(scene, options->seconds);
        Engine::Prefs::Commit();
    }

    Engine::Analytics::Install(nullptr);
    Engine::Prefs::Install(nullptr);
    store.Close();
    return 0;
}
