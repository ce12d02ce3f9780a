// A player made of code. It reads more than a player sees: every standing enemy, coin and box of the level
// wherever they are, and routes planned on the navigation mesh; from the interface, the screens shown, the
// wheel's buttons and the coin label. Only its actions are a player's: it answers with the pointer alone,
// never calling an operation of the game; what it does goes through Pointer::Feed like a finger.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Engine/Math/Types.h"

namespace Engine {
class Scene;
class SceneObject;
} // namespace Engine

namespace Tarnfield::Autoplay {

class AutoplayBot {
public:
    // One level as the bot lived it: the label the home screen showed, the game seconds from the play
    // button to the completion screen, how many tries it took and how often it changed weapons.
    struct LevelRun {
        std::string label;
        float seconds = 0;
        int tries = 1;
        int switches = 0;  // weapons chosen on the wheel
        int purchases = 0; // presses on the shop's buy buttons
        bool completed = false;
    };

    // How near an enemy the finger lets go so the auto-aim fires, in metres; the knife's reach is shorter.
    static constexpr float FiringDistance = 5.0f;
    static constexpr float KnifeDistance = 1.2f;
    // Without a shot seen for this long next to an enemy, the weapon in hand is taken to be empty.
    static constexpr float SilenceBeforeSwitch = 1.5f;
    // Coins and boxes this near are worth the detour while no enemy is close.
    static constexpr float PickupDistance = 8.0f;

    // A new player: never buys (the shop panel, when walked into, is left at once) and never opens the
    // wheel; a weapon fallen silent sends it to the nearest ammunition box in sight instead.
    bool novice = false;

    // Decides the pointer for the coming frame of `delta` unscaled seconds and feeds it.
    void BeforeFrame(const Engine::Scene& scene, float delta);

    int LevelsCompleted() const { return _completed; }
    // The home screen is up: after a win, the game has moved on to the next level and stored it.
    bool AtHome() const { return _screen == "home"; }
    const std::vector<LevelRun>& Runs() const { return _runs; }
    // A line on where the bot is and what it sees, for a run that ran out of time.
    std::string Whereabouts(const Engine::Scene& scene) const;

    // Told of each moment worth a line as it happens, before the frame it acts in: "Level 3 started",
    // "Level 3 restarted", "Level 3 buying BuyRifle", "Level 3 finishing" (the play screen has gone without
    // a failure), "Level 3 completed". A watcher prints them; a test waits for one.
    std::function<void(const std::string&)> onMoment;

private:
    enum class Finger { Up, Joystick, Wheel, Tap };

    void Play(const Engine::Scene& scene, float delta);
    void Steer(const Engine::Scene& scene, const Engine::Vector3& from, const Engine::Vector3& goal);
    void Drag(Engine::Vector2 direction);
    void Lift();
    void Tap(const Engine::Scene& scene, const char* path);
    void Shop(const Engine::Scene& scene, float delta);
    void OpenWheel();
    void UseWheel(const Engine::Scene& scene, float delta);
    void NoteScreens(const Engine::Scene& scene);
    void Say(const std::string& what) const;

    Finger _finger = Finger::Up;
    // Screen pixels per canvas unit, and where the finger lands on the joystick area, this frame.
    float _scale = 1.0f;
    Engine::Vector2 _touch{0.0f};
    Engine::Vector2 _tapAt{0.0f};
    int _tapFrames = 0;
    // How long the current screen has been shown, so buttons are pressed once they have come in.
    float _screenSeconds = 0;
    std::string _screen;
    // The level label the last home screen showed.
    std::string _homeLabel;
    // Seconds next to an enemy with no shot seen.
    float _silence = 0;
    // The wheel: seconds held open, and the slot chosen (-1 while waiting for it to open).
    float _wheelSeconds = 0;
    int _wheelSlot = -1;
    bool _knifeInHand = false;
    bool _checkWheel = false;
    // A novice whose weapon fell silent, out for rounds: the number of boxes in sight when it set out, so
    // that one fewer means it has picked one up.
    int _ammoBoxesWhenSilent = -1;
    // The coin or box being walked to, for how long, and those given up on (by where they lie).
    Engine::Vector3 _chasing{1e9f};
    float _chaseSeconds = 0;
    std::vector<Engine::Vector3> _ignored;
    // The shop: visited in this level, rounds of ammunition bought on this visit, time to the next press.
    bool _shopVisited = false;
    int _ammoBought = 0;
    float _pressWait = 0;
    int _completed = 0;
    std::vector<LevelRun> _runs;
};

} // namespace Tarnfield::Autoplay
