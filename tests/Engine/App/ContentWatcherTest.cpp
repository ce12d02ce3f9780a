// The content folder's watcher, through inotify and through its fallback scan alike: an edit is reported
// once it has settled, whole, once; a file in a new folder and a removed file are edits too; files that
// are not content are not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Engine/App/ContentWatcher.h"
#include "Harness/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Polls until the watcher reports something (or a generous while passes, which fails the caller's check).
std::vector<std::string> NextReport(Engine::ContentWatcher& watcher) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
        if (auto settled = watcher.Settled(); !settled.empty()) return settled;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ContentWatcherTest : public ::testing::TestWithParam<bool> {};

TEST_P(ContentWatcherTest, ReportsEachSettledEditOnceAndWhole) {
    Testing::TempFolder folder("tarnfield-watch");
    fs::create_directories(folder.Path() / "templates");
    std::ofstream(folder.Path() / "scene.json") << "{}";
    std::ofstream(folder.Path() / "templates" / "Enemy.json") << "{}";
    Engine::ContentWatcher watcher(folder.Path(), GetParam());
    EXPECT_EQ(watcher.Notified(), GetParam());

    // An editor's save in two writes, the file empty in between: one report, made of the whole file.
    const std::string whole = R"({"name": "Enemy", "components": []})";
    {
        std::ofstream out(folder.Path() / "templates" / "Enemy.json", std::ios::trunc);
        out.flush();
        // The game looks between its frames, also while the file is empty. (A machine that stalls this
        // thread past the settle time makes the check meaningless: the file has then settled, empty.)
        const auto emptied = std::chrono::steady_clock::now();
        const auto written = emptied + std::chrono::milliseconds(30);
        while (std::chrono::steady_clock::now() < written) {
            const std::vector<std::string> report = watcher.Settled();
            if (std::chrono::steady_clock::now() - emptied > std::chrono::milliseconds(80))
                GTEST_SKIP() << "the test was held up past the settle time";
            EXPECT_EQ(report, std::vector<std::string>{}) << "reported while half-written";
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        out << whole;
    }
    std::ofstream(folder.Path() / "notes.txt") << "not content";
    std::ofstream(folder.Path() / ".scene.json.swp") << "an editor's own file";
    EXPECT_EQ(NextReport(watcher), std::vector<std::string>{"templates/Enemy.json"});
    EXPECT_EQ(Contents(folder.Path() / "templates" / "Enemy.json"), whole);

    // The next edits come alone: the first save left nothing behind to be reported again.
    fs::create_directories(folder.Path() / "templates" / "levels");
    std::ofstream(folder.Path() / "templates" / "levels" / "Level-1.json") << "{}";
    fs::remove(folder.Path() / "scene.json");
    std::vector<std::string> report = NextReport(watcher);
    if (report.size() < 2) {
        const std::vector<std::string> more = NextReport(watcher);
        report.insert(report.end(), more.begin(), more.end());
    }
    std::sort(report.begin(), report.end());
    EXPECT_EQ(report, (std::vector<std::string>{"scene.json", "templates/levels/Level-1.json"}));
}

INSTANTIATE_TEST_SUITE_P(NotifiedOrScanned, ContentWatcherTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Notified" : "Scanned"; });

} // namespace
