// The content check: loads a content folder whole (the scene, everything it names, and every other file
// there, so an orphaned or broken one is found), surveys each level of the level manager's list (its
// objects, enemies, the coins it can drop against the coin pool, its boxes, and what would stop a player),
// then lets the autoplay bot play every level on a few seeds, headless, from a fresh save each.
// Passes only when everything loads, no level is warned of and every level is won on every seed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace Tarnfield::Check {

class ContentCheck {
public:
    // Game seconds a level may take on one seed, every try included, before it counts as not won: several
    // times what the longest shipped level takes with its retries.
    static constexpr double SecondsPerLevel = 600;
    static constexpr int MaximumSeeds = 100;

    // One seed's play of one level.
    struct Play {
        bool won = false;
        int tries = 0;
        float seconds = 0; // from the play button to the completion screen, failed tries included
    };

    struct Level {
        int number = 0; // one-based, as the game shows it
        std::string templateName;
        int objects = 0; // scene objects the level builds, inactive ones included
        int enemies = 0;
        int coins = 0;           // what its enemies and secret boxes drop when all are dead
        int coinPool = 0;        // the "coin" pool's size
        int boxes = 0;           // ammunition and health boxes
        std::vector<Play> plays; // by seed
        std::vector<std::string> warnings;
    };

    struct Report {
        std::vector<Level> levels;
        // Each reason the check fails, naming the file or the level.
        std::vector<std::string> failures;
        // What is worth a look but keeps no level from being played: a file nothing names, which loads.
        std::vector<std::string> notes;
        bool Passed() const { return failures.empty(); }
        // The table of levels, then each failure, then the verdict.
        std::string Text() const;
    };

    // Checks the content in `folder`, playing each level on the seeds 1..seeds. Every type content may name
    // must be registered first. `stopRequested`, asked between frames, ends the play early (as a failure).
    static Report Run(const std::filesystem::path& folder, int seeds,
                      const std::function<bool()>& stopRequested = {});
};

} // namespace Tarnfield::Check
