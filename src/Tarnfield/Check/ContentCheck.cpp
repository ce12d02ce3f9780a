#include "Tarnfield/Check/ContentCheck.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>
#include <set>
#include <system_error>
#if !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "Brackwater/Level.h"
#include "Brackwater/Manager/LevelManager.h"
#include "Brackwater/Manager/ObjectPooler.h"
#include "Brackwater/Manager/PrefsManager.h"
#include "Engine/Content/ContentError.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Navigation/NavigationSystem.h"
#include "Engine/Services/Analytics.h"
#include "Engine/Services/AnalyticsClient.h"
#include "Engine/Services/PreferenceStore.h"
#include "Engine/Services/Prefs.h"
#include "Tarnfield/Autoplay/AutoplayBot.h"
#include "Tarnfield/Collectable/CollectableBoxBase.h"
#include "Tarnfield/Damageable/Enemy/EnemyBase.h"
#include "Tarnfield/Damageable/Enemy/PlayerDetector.h"
#include "Tarnfield/Damageable/SecretBox.h"
#include "Tarnfield/FinishArea.h"
#include "Tarnfield/Shop/Shop.h"

namespace Tarnfield::Check {

namespace {

using Brackwater::Manager::LevelManager;
using Brackwater::Manager::ObjectPooler;
using Damageable::Enemy::EnemyBase;

constexpr float Frame = 1.0f / 60.0f;
// How far from a point the navigation mesh is looked for, and how near a path must end to it to reach it.
constexpr float MeshSearch = 2.0f;
constexpr float ReachTolerance = 0.5f;

// A fresh save held in memory: the store and the analytics log the game writes to, installed for as long
// as this lives, so the check never touches the player's own data folder.
class FreshSave {
public:
    FreshSave() {
        _previousStore = Engine::Prefs::Install(&_store);
        _previousAnalytics = Engine::Analytics::Install(&_analytics);
    }
    ~FreshSave() {
        Engine::Analytics::Install(_previousAnalytics);
        Engine::Prefs::Install(_previousStore);
    }
    FreshSave(const FreshSave&) = delete;
    FreshSave& operator=(const FreshSave&) = delete;

private:
    Engine::PreferenceStore _store;
    Engine::AnalyticsClient _analytics;
    Engine::PreferenceStore* _previousStore = nullptr;
    Engine::AnalyticsClient* _previousAnalytics = nullptr;
};

// The game's log while the check runs: kept off the terminal, so the table is what a person reads, and
// each distinct warning and error kept for the level it came in (an error is a component's fault).
class LogWatch {
public:
    LogWatch() {
        Engine::Log::SetEcho(false);
        _previous = Engine::Log::SetCapture([this](const Engine::LogEntry& entry) {
            if (entry.level == Engine::LogLevel::Info) return;
            // Outside a level's play (a scene starting) only an error counts: the warnings a scene gives
            // as it starts are its own, the same for every level.
            const bool error = entry.level == Engine::LogLevel::Error;
            std::vector<std::string>* into = _into ? _into : error ? &_outside : nullptr;
            if (!into) return;
            std::string line = (error ? "logged an error: " : "logged: ") + entry.message +
                               (entry.context.empty() ? "" : " (" + entry.context + ")");
            if (std::find(into->begin(), into->end(), line) == into->end()) into->push_back(std::move(line));
        });
    }
    ~LogWatch() {
        Engine::Log::SetCapture(std::move(_previous));
        Engine::Log::SetEcho(true);
    }
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;
    // Where the coming lines go; null: errors kept aside (TakeAside), warnings dropped.
    void Into(std::vector<std::string>* lines) { _into = lines; }
    // The errors kept aside since the last call, moved onto the end of `lines`.
    void TakeAside(std::vector<std::string>& lines) {
        for (std::string& line : _outside)
            if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(std::move(line));
        _outside.clear();
    }

private:
    Engine::Log::Capture _previous;
    std::vector<std::string>* _into = nullptr;
    std::vector<std::string> _outside;
};

void Step(Engine::Scene& scene) {
    scene.Advance(Frame);
    Engine::Prefs::Commit();
}

int CountObjects(const Engine::SceneObject& object) {
    int count = 1;
    for (size_t i = 0; i < object.ChildCount(); ++i)
        count += CountObjects(object.Child(i));
    return count;
}

// "Groups/Group-2/Enemy": where an object sits in its level, for a warning a person can act on.
std::string PathIn(const Engine::SceneObject& object, const Engine::SceneObject& level) {
    std::string path = object.Name();
    for (const Engine::SceneObject* up = object.ParentObject(); up && up != &level; up = up->ParentObject())
        path = up->Name() + "/" + path;
    return path;
}

std::string LevelName(const ContentCheck::Level& level) {
    return fmt::format("Level {} ({})", level.number, level.templateName);
}

// Loads every file of the folder that the scene did not name, so that one nothing uses, or one that does
// not load, is reported rather than left lying there.
void LoadTheRest(Engine::ContentLoader& loader, const std::filesystem::path& folder, bool sceneLoaded,
                 ContentCheck::Report& report) {
    const std::vector<std::string> read = loader.FilesRead();
    const std::set<std::string> named(read.begin(), read.end());
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path().lexically_relative(folder).generic_string());
    if (ec)
        report.failures.push_back(fmt::format("{}: cannot be read whole: {}", folder.string(), ec.message()));
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        if (named.count(file) || file == "scene.json") continue;
        const bool json = file.size() > 5 && file.ends_with(".json");
        const bool isTemplate = json && file.starts_with("templates/");
        const bool isAsset = json && file.starts_with("assets/");
        if (!isTemplate && !isAsset) {
            report.failures.push_back(fmt::format(
                "{}: not content the game reads (scene.json, templates/*.json, assets/*.json)", file));
            continue;
        }
        const std::string name = file.substr(file.find('/') + 1, file.size() - file.find('/') - 6);
        try {
            if (isTemplate)
                loader.LoadTemplate(name);
            else
                loader.LoadAsset(name);
            // With the scene refused, nothing is known to be named.
            if (sceneLoaded)
                report.notes.push_back(fmt::format("{}: orphaned, nothing in the scene names it", file));
        } catch (const Engine::ContentError& e) {
            report.failures.push_back(
                fmt::format("{}{}refused: {}", file, sceneLoaded ? ": orphaned, and " : ": ", e.what()));
        }
    }
}

// A path on the navigation mesh from `from` that ends at `target`, within the tolerance.
bool Reaches(const Engine::NavigationSystem& navigation, const Engine::Vector3& from,
             const Engine::Vector3& target) {
    Engine::Vector3 onMesh;
    if (!navigation.SamplePosition(target, MeshSearch, onMesh)) return false;
    std::vector<Engine::Vector3> corners;
    if (!navigation.CalculatePath(from, onMesh, corners) || corners.empty()) return false;
    const Engine::Vector3 end = corners.back();
    return glm::length(Engine::Vector2(end.x - onMesh.x, end.z - onMesh.z)) <= ReachTolerance;
}

// What a level holds and what would keep a player from winning it, read off the built level.
void Survey(Engine::Scene& game, ContentCheck::Level& entry) {
    const Engine::SceneObject& level = (*LevelManager::CurrentLevel)->GetSceneObject();
    entry.objects = CountObjects(level);
    const auto enemies = level.GetComponentsInChildren<EnemyBase>(true);
    entry.enemies = static_cast<int>(enemies.size());
    for (const auto& enemy : enemies)
        entry.coins += enemy->coinCount;
    for (const auto& box : level.GetComponentsInChildren<Damageable::SecretBox>(true))
        entry.coins += box->coinCount;
    entry.boxes =
        static_cast<int>(level.GetComponentsInChildren<Collectable::CollectableBoxBase>(true).size());
    auto pooler = ObjectPooler::Instance();
    entry.coinPool = pooler ? pooler->UsageOf("coin").size : 0;

    if (entry.coins > entry.coinPool)
        entry.warnings.push_back(
            fmt::format("the coin pool holds {}, the level can drop {}", entry.coinPool, entry.coins));
    if (!(*LevelManager::CurrentLevel)->HasFinishArea()) entry.warnings.push_back("no finish area");
    for (const auto& enemy : enemies)
        if (!enemy->GetComponentInParent<Damageable::Enemy::PlayerDetector>(true))
            entry.warnings.push_back("enemy " + PathIn(enemy->GetSceneObject(), level) + " has no detector");

    const auto* navigation = game.FindSystem<Engine::NavigationSystem>();
    if (!navigation || !navigation->HasMesh()) {
        entry.warnings.push_back("no navigation mesh");
        return;
    }
    const Engine::SceneObject* player = game.FindNamed("Player");
    Engine::Vector3 start;
    if (!player || !navigation->SamplePosition(player->GetTransform().Position(), MeshSearch, start)) {
        entry.warnings.push_back("the player does not stand on the navigation mesh");
        return;
    }
    for (const auto& shop : level.GetComponentsInChildren<Shop::Shop>(true))
        if (!Reaches(*navigation, start, shop->GetTransform().Position()))
            entry.warnings.push_back("shop zone " + PathIn(shop->GetSceneObject(), level) +
                                     " cannot be reached on the navigation mesh");
    for (const auto& finish : level.GetComponentsInChildren<FinishArea>(true))
        if (!Reaches(*navigation, start, finish->GetTransform().Position()))
            entry.warnings.push_back("finish area " + PathIn(finish->GetSceneObject(), level) +
                                     " cannot be reached on the navigation mesh");
    for (const auto& enemy : enemies)
        if (!Reaches(*navigation, start, enemy->GetTransform().Position()))
            entry.warnings.push_back("enemy " + PathIn(enemy->GetSceneObject(), level) +
                                     " cannot be reached on the navigation mesh");
}

// Builds each level of the list, in a scene of its own from a fresh save, and surveys it.
std::vector<ContentCheck::Level> SurveyLevels(const Engine::Template& scene, ContentCheck::Report& report,
                                              LogWatch& log) {
    // The scene's first frame builds the level and sets the wheel up: what it logs is read in play.
    log.Into(nullptr);
    std::vector<ContentCheck::Level> levels;
    for (size_t i = 0;; ++i) {
        FreshSave save;
        Engine::Random::Seed(1);
        Engine::Prefs::SetInt(Brackwater::Manager::PrefsManager::LevelIndexKey, static_cast<int32_t>(i));
        Engine::Scene game;
        game.Load(scene);
        Step(game);
        auto manager = LevelManager::Instance();
        if (i == 0) {
            if (!manager) {
                log.TakeAside(report.failures);
                report.failures.push_back("scene.json: no level manager, so no level to play");
                break;
            }
            levels.resize(manager->levelPrefabs.size());
            if (levels.empty()) report.failures.push_back("scene.json: the level manager lists no level");
        }
        if (i >= levels.size()) {
            log.TakeAside(report.failures);
            break;
        }
        ContentCheck::Level& entry = levels[i];
        // The first frame built this level: an error in it is the level's.
        log.TakeAside(entry.warnings);
        entry.number = static_cast<int>(i) + 1;
        entry.templateName = manager->levelPrefabs[i] ? manager->levelPrefabs[i]->Name() : "none";
        if (!*LevelManager::CurrentLevel) {
            entry.warnings.push_back("the level was not built");
            continue;
        }
        Survey(game, entry);
    }
    return levels;
}

// The bot plays every level in order from a fresh save on `seed`. A level it has not won in
// SecondsPerLevel is given up, and play goes on from the next level with the progress as it stands.
// False when stopped.
bool PlayAll(const Engine::Template& scene, int seed, std::vector<ContentCheck::Level>& levels, LogWatch& log,
             const std::function<bool()>& stopRequested) {
    FreshSave save;
    const size_t count = levels.size();
    size_t next = 0;
    while (next < count) {
        // Each fresh scene draws its own numbers, the same on every check of the same content.
        Engine::Random::Seed(static_cast<uint32_t>(seed) * 1000u + static_cast<uint32_t>(next));
        Engine::Prefs::SetInt(Brackwater::Manager::PrefsManager::LevelIndexKey, static_cast<int32_t>(next));
        // What the scene says as it starts is the scene's, not the level's.
        log.Into(nullptr);
        Engine::Scene game;
        game.Load(scene);
        Step(game);
        log.TakeAside(levels[next].warnings);
        log.Into(&levels[next].warnings);
        Autoplay::AutoplayBot bot;
        int won = 0; // levels won in this scene
        double levelSeconds = 0;
        while (next < count) {
            if (stopRequested && stopRequested()) return false;
            bot.BeforeFrame(game, Frame);
            Step(game);
            levelSeconds += Frame;
            const auto& runs = bot.Runs();
            if (bot.LevelsCompleted() > won) {
                ++won;
                levels[next].plays.push_back({true, runs.back().tries, runs.back().seconds});
                ++next;
                log.Into(next < count ? &levels[next].warnings : nullptr);
                levelSeconds = 0;
                continue;
            }
            if (levelSeconds > ContentCheck::SecondsPerLevel) {
                ContentCheck::Play lost;
                if (!runs.empty() && !runs.back().completed) {
                    lost.tries = runs.back().tries;
                    lost.seconds = runs.back().seconds;
                }
                levels[next].plays.push_back(lost);
                ++next;
                break; // a fresh scene at the next level
            }
        }
    }
    log.Into(nullptr);
    return true;
}

#if !defined(__EMSCRIPTEN__)
// The seeds are played at once, each in a process of its own (forked once the content is loaded and
// surveyed), since the engine's state is the process's. A child writes what it adds to the levels as lines
// on a pipe: "P level won tries seconds" for a play, "W level text" for a warning, "S" when it was stopped.
std::string Serialize(const std::vector<ContentCheck::Level>& levels,
                      const std::vector<size_t>& warningsBefore, bool stopped) {
    std::string out;
    for (size_t i = 0; i < levels.size(); ++i) {
        for (const ContentCheck::Play& play : levels[i].plays)
            out += fmt::format("P {} {} {} {}\n", i, play.won ? 1 : 0, play.tries, play.seconds);
        for (size_t w = warningsBefore[i]; w < levels[i].warnings.size(); ++w) {
            std::string text = levels[i].warnings[w];
            std::replace(text.begin(), text.end(), '\n', ' ');
            out += fmt::format("W {} {}\n", i, text);
        }
    }
    if (stopped) out += "S\n";
    return out;
}

// Takes a child's lines into `levels`; false when the child was stopped or wrote nothing whole.
bool Merge(const std::string& lines, std::vector<ContentCheck::Level>& levels) {
    bool stopped = lines.empty();
    size_t at = 0;
    for (size_t end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = lines.substr(at, end - at);
        size_t level = 0;
        ContentCheck::Play play;
        int won = 0;
        char text[2] = {};
        if (line == "S") {
            stopped = true;
        } else if (std::sscanf(line.c_str(), "P %zu %d %d %f", &level, &won, &play.tries, &play.seconds) ==
                       4 &&
                   level < levels.size()) {
            play.won = won != 0;
            levels[level].plays.push_back(play);
        } else if (std::sscanf(line.c_str(), "W %zu %1c", &level, text) == 2 && level < levels.size()) {
            std::string warning = line.substr(line.find(' ', 2) + 1);
            auto& warnings = levels[level].warnings;
            if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
                warnings.push_back(std::move(warning));
        }
    }
    return !stopped;
}

// Plays seeds first..last, one child process each, and merges their plays in the order of the seeds. False,
// with the reason among `failures`, when stopped (a stop asked of this process is passed on to the
// children) or when a child could not be made or did not end well.
bool PlayAtOnce(const Engine::Template& scene, int first, int last, std::vector<ContentCheck::Level>& levels,
                LogWatch& log, const std::function<bool()>& stopRequested,
                std::vector<std::string>& failures) {
    struct Child {
        pid_t pid = -1;
        int pipe = -1;
        std::string lines;
        int seed = 0;
    };
    std::vector<size_t> warningsBefore;
    for (const ContentCheck::Level& level : levels)
        warningsBefore.push_back(level.warnings.size());
    std::vector<Child> children;
    for (int seed = first; seed <= last; ++seed) {
        int ends[2];
        if (pipe(ends) != 0) {
            failures.push_back(fmt::format("seed {}: no pipe to play it in: {}", seed, std::strerror(errno)));
            break;
        }
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
#if defined(__linux__)
            // A check killed outright (a test's time limit) takes its players along.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
            close(ends[0]);
            std::vector<ContentCheck::Level> mine = levels;
            for (ContentCheck::Level& level : mine)
                level.plays.clear();
            const bool played = PlayAll(scene, seed, mine, log, stopRequested);
            const std::string out = Serialize(mine, warningsBefore, !played);
            for (size_t written = 0; written < out.size();) {
                const ssize_t n = write(ends[1], out.data() + written, out.size() - written);
                if (n <= 0) break;
                written += static_cast<size_t>(n);
            }
            _exit(0);
        }
        close(ends[1]);
        if (pid < 0) {
            close(ends[0]);
            failures.push_back(
                fmt::format("seed {}: no process to play it in: {}", seed, std::strerror(errno)));
            break;
        }
        children.push_back({pid, ends[0], {}, seed});
    }
    bool stopSent = false;
    for (size_t open = children.size(); open > 0;) {
        if (!stopSent && stopRequested && stopRequested()) {
            for (const Child& child : children)
                kill(child.pid, SIGTERM);
            stopSent = true;
        }
        std::vector<pollfd> waiting;
        for (const Child& child : children)
            if (child.pipe >= 0) waiting.push_back({child.pipe, POLLIN, 0});
        if (poll(waiting.data(), waiting.size(), 100) <= 0) continue;
        for (Child& child : children) {
            if (child.pipe < 0) continue;
            auto it = std::find_if(waiting.begin(), waiting.end(),
                                   [&](const pollfd& p) { return p.fd == child.pipe; });
            if (it == waiting.end() || !(it->revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[4096];
            const ssize_t n = read(child.pipe, buffer, sizeof buffer);
            if (n > 0) {
                child.lines.append(buffer, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(child.pipe);
                child.pipe = -1;
                --open;
            }
        }
    }
    bool whole = children.size() == static_cast<size_t>(last - first + 1);
    for (const Child& child : children) {
        int status = 0;
        waitpid(child.pid, &status, 0);
        const bool stopped = !Merge(child.lines, levels);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failures.push_back(fmt::format("seed {}: its play ended abnormally ({})", child.seed,
                                           WIFSIGNALED(status)
                                               ? std::string("signal ") + strsignal(WTERMSIG(status))
                                               : fmt::format("status {}", WEXITSTATUS(status))));
            whole = false;
        } else if (stopped) {
            whole = false;
        }
    }
    if (stopSent || !whole) failures.push_back("stopped before every level was played");
    return whole && !stopSent;
}
#endif

std::string Seconds(double seconds) {
    return fmt::format("{:.1f}", seconds);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

ContentCheck::Report ContentCheck::Run(const std::filesystem::path& folder, int seeds,
                                       const std::function<bool()>& stopRequested) {
    Report report;
    LogWatch log;
    Engine::ContentLoader loader(folder);
    std::shared_ptr<const Engine::Template> scene;
    try {
        scene = loader.LoadScene("scene.json");
    } catch (const Engine::ContentError& e) {
        report.failures.push_back(std::string("refused: ") + e.what());
    }
    LoadTheRest(loader, folder, static_cast<bool>(scene), report);
    if (!scene) return report;

    report.levels = SurveyLevels(*scene, report, log);
#if defined(__EMSCRIPTEN__)
    for (int seed = 1; seed <= seeds; ++seed)
        if (!PlayAll(*scene, seed, report.levels, log, stopRequested)) {
            report.failures.push_back("stopped before every level was played");
            break;
        }
#else
    // As many seeds at once as this process may use cores.
    cpu_set_t cores;
    const int batch = sched_getaffinity(0, sizeof cores, &cores) == 0 ? std::max(1, CPU_COUNT(&cores)) : 1;
    for (int first = 1; first <= seeds; first += batch)
        if (!PlayAtOnce(*scene, first, std::min(seeds, first + batch - 1), report.levels, log, stopRequested,
                        report.failures))
            break;
#endif
    for (const Level& level : report.levels) {
        for (const std::string& warning : level.warnings)
            report.failures.push_back(LevelName(level) + ": " + warning);
        for (size_t seed = 0; seed < level.plays.size(); ++seed)
            if (!level.plays[seed].won)
                report.failures.push_back(
                    fmt::format("{}: not won on seed {} within {} s of game time ({} {})", LevelName(level),
                                seed + 1, SecondsPerLevel, level.plays[seed].tries,
                                level.plays[seed].tries == 1 ? "try" : "tries"));
    }
    return report;
}

std::string ContentCheck::Report::Text() const {
    std::string seedColumns;
    const size_t seeds = levels.empty() ? 0 : levels.front().plays.size();
    for (size_t seed = 0; seed < seeds; ++seed)
        seedColumns += fmt::format(" {:>7}", fmt::format("seed {}", seed + 1));
    std::string out =
        fmt::format("{:<26} {:>7} {:>7} {:>10} {:>5}{} {:>12} {:>8}  {}\n", "level", "objects", "enemies",
                    "coins/pool", "boxes", seedColumns, "median tries", "median s", "warnings");
    for (const Level& level : levels) {
        std::string won;
        std::vector<double> tries, seconds;
        for (const Play& play : level.plays) {
            won += fmt::format(" {:>7}", play.won ? "won" : "LOST");
            if (!play.won) continue;
            tries.push_back(play.tries);
            seconds.push_back(play.seconds);
        }
        std::string warnings;
        for (const std::string& warning : level.warnings)
            warnings += (warnings.empty() ? "" : "; ") + warning;
        out += fmt::format(
            "{:<26} {:>7} {:>7} {:>10} {:>5}{} {:>12} {:>8}  {}\n", LevelName(level), level.objects,
            level.enemies, fmt::format("{}/{}", level.coins, level.coinPool), level.boxes, won,
            tries.empty() ? std::string("-") : fmt::format("{:g}", Median(tries)),
            seconds.empty() ? std::string("-") : Seconds(Median(seconds)), warnings.empty() ? "-" : warnings);
    }
    for (const std::string& note : notes)
        out += "check: note: " + note + "\n";
    for (const std::string& failure : failures)
        out += "check: " + failure + "\n";
    out += failures.empty() ? "check: passed\n"
                            : fmt::format("check: failed ({} {})\n", failures.size(),
                                          failures.size() == 1 ? "failure" : "failures");
    return out;
}

} // namespace Tarnfield::Check
