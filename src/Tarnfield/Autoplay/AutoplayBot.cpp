#include "Tarnfield/Autoplay/AutoplayBot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <string_view>

#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Transform.h"
#include "Engine/Input/Pointer.h"
#include "Engine/Navigation/NavigationSystem.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/RadialMenu.h"
#include "Engine/UI/Text.h"

namespace Tarnfield::Autoplay {

namespace {

// A finger on the lower part of a portrait screen, where the joystick area is, and how far it drags for a
// full deflection; in canvas units (the 1080 x 1920 layout), scaled to the screen as the canvas is.
constexpr Engine::Vector2 TouchPoint{540.0f, 500.0f};
constexpr float DragReach = 300.0f;
// A screen's buttons come in with a transition; a finger waits for them.
constexpr float ScreenSettle = 0.8f;
// The wheel: how long to wait for it to open, and to rest on a button before letting go.
constexpr float WheelOpenLimit = 1.5f;
constexpr float WheelRest = 0.3f;
// Giving up on a coin or box that the character does not reach.
constexpr float PickupPatience = 4.0f;
// The shop: worth a walk with this many coins when its zone is this near, a pause between presses, and
// how many rounds of ammunition to buy a visit.
constexpr int ShopCoins = 30;
constexpr float ShopDistance = 25.0f;
constexpr float ShopPressInterval = 0.3f;
constexpr int AmmoPerVisit = 2;
// The weapons on sale, dearest first: the bot buys the best it can pay for.
constexpr const char* WeaponButtons[] = {"Canvas/ShopPanel/BuyMachineGun", "Canvas/ShopPanel/BuySniper",
                                         "Canvas/ShopPanel/BuyShotgun", "Canvas/ShopPanel/BuyRifle"};

bool Shown(const Engine::Scene& scene, std::string_view path) {
    const Engine::SceneObject* object = scene.Find(path);
    return object && object->ActiveInHierarchy();
}

// The full-screen fade is over the picture.
bool Covered(const Engine::Scene& scene) {
    const Engine::SceneObject* cover = scene.Find("Canvas/Transition");
    auto image = cover && cover->ActiveInHierarchy() ? cover->GetComponent<Engine::Image>()
                                                     : Engine::Ref<Engine::Image>();
    return image && image->Enabled();
}

float Flat(const Engine::Vector3& a, const Engine::Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool StartsWith(const std::string& name, std::string_view prefix) {
    return name.size() >= prefix.size() && std::string_view(name).substr(0, prefix.size()) == prefix;
}

// What is on screen in the arena: enemies still standing (their figure shown, not their ragdoll), coins
// lying about, ammunition boxes, and the finish point once its bridge is out.
struct View {
    std::vector<Engine::Vector3> enemies;
    std::vector<Engine::Vector3> pickups;
    std::vector<Engine::Vector3> ammoBoxes;
    bool finishOpen = false;
    Engine::Vector3 finish{0.0f};
    bool firing = false;
    bool shopSeen = false;
    Engine::Vector3 shop{0.0f};
};

View Look(const Engine::Scene& scene, const Engine::SceneObject* player) {
    View view;
    for (const Engine::SceneObject* root : scene.Roots())
        root->VisitDepthFirst(false, [&](const Engine::SceneObject& object) {
            const Engine::Transform& t = object.GetTransform();
            const std::string& name = object.Name();
            const Engine::Transform* parent = t.Parent();
            if (parent && StartsWith(parent->GetSceneObject().Name(), "EnemyGroup")) {
                const Engine::Transform* model = t.Find("Model");
                if (model && model->GetSceneObject().ActiveInHierarchy())
                    view.enemies.push_back(t.Position());
                return true;
            }
            if (object.Tag() == "coin" || StartsWith(name, "AmmoBox")) {
                view.pickups.push_back(t.Position());
                if (object.Tag() != "coin") view.ammoBoxes.push_back(t.Position());
                return true;
            }
            if (name == "ShopZone") {
                view.shopSeen = true;
                view.shop = t.Position();
                return true;
            }
            if (name == "FinishArea") {
                const Engine::Transform* bridge = t.Find("Bridge");
                const Engine::Transform* point = t.Find("FinishPoint");
                if (bridge && point && bridge->GetSceneObject().ActiveInHierarchy()) {
                    view.finishOpen = true;
                    view.finish = point->Position();
                }
            }
            return true;
        });
    if (player)
        player->VisitDepthFirst(false, [&](const Engine::SceneObject& object) {
            if (object.Name() == "Flash")
                if (auto flash = object.GetComponent<Engine::ParticleSystem>(); flash && flash->IsPlaying())
                    view.firing = true;
            return !view.firing;
        });
    return view;
}

const Engine::Vector3* Nearest(const std::vector<Engine::Vector3>& points, const Engine::Vector3& from) {
    const Engine::Vector3* best = nullptr;
    for (const Engine::Vector3& p : points)
        if (!best || Flat(p, from) < Flat(*best, from)) best = &p;
    return best;
}

// A button on screen that a press would work on (a greyed one shows that it would not).
bool Pressable(const Engine::Scene& scene, std::string_view path) {
    const Engine::SceneObject* object = scene.Find(path);
    if (!object || !object->ActiveInHierarchy()) return false;
    auto button = object->GetComponent<Engine::Button>();
    return button && button->Interactable();
}

int Rounds(const std::string& text) {
    int value = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() ? value : -1;
}

// The wallet as the coin label shows it; -1 when it cannot be read.
int CoinsShown(const Engine::Scene& scene) {
    const Engine::SceneObject* label = scene.Find("Canvas/GameUI/Coins/Label");
    auto text = label ? label->GetComponent<Engine::Text>() : Engine::Ref<Engine::Text>();
    return text ? Rounds(text->text) : -1;
}

} // namespace

void AutoplayBot::BeforeFrame(const Engine::Scene& scene, float delta) {
    const Engine::SceneObject* canvas = scene.Find("Canvas");
    auto layout = canvas ? canvas->GetComponent<Engine::Canvas>() : Engine::Ref<Engine::Canvas>();
    _scale = layout ? layout->ScaleFactor() : 1.0f;
    _touch = {0.5f * static_cast<float>(Engine::Screen::Width()), TouchPoint.y * _scale};
    NoteScreens(scene);
    if (_finger == Finger::Tap) {
        // A tap is a press in one frame and a release in the next.
        Engine::Pointer::Feed(_tapFrames == 0, _tapAt);
        if (++_tapFrames == 2) _finger = Finger::Up;
        return;
    }
    if (Covered(scene)) {
        Lift(); // a finger that lands under the full-screen fade is lost
    } else if (_screen == "failed") {
        Lift();
        if (_screenSeconds > ScreenSettle) {
            if (!_runs.empty()) ++_runs.back().tries;
            Say("restarted");
            Tap(scene, "Canvas/LevelFailedUI/RestartButton");
        }
    } else if (_screen == "home") {
        Lift();
        if (_screenSeconds > ScreenSettle) {
            // A level counts from its play button; after a failure its home screen shows the same label.
            if (_runs.empty() || _runs.back().completed || _runs.back().label != _homeLabel)
                _runs.push_back({_homeLabel, 0, 1, 0, 0, false});
            Say("started");
            Tap(scene, "Canvas/HomeUI/ActionButton");
        }
    } else if (_screen == "play") {
        Play(scene, delta);
    } else {
        Lift(); // the completion screen, a fade: the game moves on by itself
    }
    _screenSeconds += delta;
}

void AutoplayBot::NoteScreens(const Engine::Scene& scene) {
    std::string screen = Shown(scene, "Canvas/LevelFailedUI")      ? "failed"
                         : Shown(scene, "Canvas/LevelCompletedUI") ? "completed"
                         : Shown(scene, "Canvas/HomeUI")           ? "home"
                         : Shown(scene, "Canvas/GameUI")           ? "play"
                                                                   : "none";
    if (screen == _screen) return;
    if (screen == "home") {
        _shopVisited = false;
        _checkWheel = !novice;
        _ammoBoxesWhenSilent = -1;
        const Engine::SceneObject* label = scene.Find("Canvas/GameUI/LevelText/Label");
        auto text = label ? label->GetComponent<Engine::Text>() : Engine::Ref<Engine::Text>();
        _homeLabel = text ? text->text : "?";
    }
    if (_screen == "play" && screen != "failed") Say("finishing");
    if (screen == "completed" && !_runs.empty() && !_runs.back().completed) {
        _runs.back().completed = true;
        ++_completed;
        Say("completed");
    }
    _screen = screen;
    _screenSeconds = 0;
}

void AutoplayBot::Say(const std::string& what) const {
    if (onMoment) onMoment((_runs.empty() ? std::string("?") : _runs.back().label) + " " + what);
}

void AutoplayBot::Play(const Engine::Scene& scene, float delta) {
    if (!_runs.empty()) _runs.back().seconds += delta;
    if (_finger == Finger::Wheel) return UseWheel(scene, delta);
    if (Shown(scene, "Canvas/ShopPanel")) return Shop(scene, delta);
    const Engine::SceneObject* player = scene.Find("Player");
    if (!player) return Lift();
    const Engine::Vector3 here = player->GetTransform().Position();
    const View view = Look(scene, player);

    const Engine::Vector3* enemy = Nearest(view.enemies, here);
    // The weapon in the character's hand shows; the knife needs the bot much closer.
    const Engine::SceneObject* knife = scene.Find("Player/Knife");
    _knifeInHand = knife && knife->ActiveInHierarchy();
    // After a purchase or a new try, a look at the wheel for a weapon with more rounds than the one in hand.
    if (_checkWheel && !(enemy && Flat(*enemy, here) < 10.0f)) {
        _checkWheel = false;
        return OpenWheel();
    }
    // A novice out for rounds walks to the nearest box until it has picked one up (or none is left).
    if (_ammoBoxesWhenSilent >= 0) {
        const Engine::Vector3* box = Nearest(view.ammoBoxes, here);
        if (box && static_cast<int>(view.ammoBoxes.size()) >= _ammoBoxesWhenSilent)
            return Steer(scene, here, *box);
        _ammoBoxesWhenSilent = -1;
    }
    const float reach = _knifeInHand ? KnifeDistance : FiringDistance;
    if (enemy && Flat(*enemy, here) < reach) {
        // In reach: the finger off the joystick lets the auto-aim turn and fire.
        Lift();
        _silence = view.firing || _knifeInHand ? 0 : _silence + delta;
        if (_silence > SilenceBeforeSwitch) {
            _silence = 0;
            if (!novice) return OpenWheel();
            // No wheel for a new player: more rounds for the weapon in hand, if the level has a box left.
            if (!view.ammoBoxes.empty()) _ammoBoxesWhenSilent = static_cast<int>(view.ammoBoxes.size());
        }
        return;
    }
    _silence = 0;

    // Coins and ammunition close by, unless one has already been chased in vain.
    std::vector<Engine::Vector3> pickups;
    for (const Engine::Vector3& p : view.pickups)
        if (Flat(p, here) < PickupDistance &&
            std::none_of(_ignored.begin(), _ignored.end(), [&](auto& q) { return Flat(p, q) < 0.3f; }))
            pickups.push_back(p);
    if (const Engine::Vector3* pickup = Nearest(pickups, here);
        pickup && !(enemy && Flat(*enemy, here) < 10.0f)) {
        if (Flat(*pickup, _chasing) > 0.3f) {
            _chasing = *pickup;
            _chaseSeconds = 0;
        }
        _chaseSeconds += delta;
        if (_chaseSeconds > PickupPatience) _ignored.push_back(*pickup);
        return Steer(scene, here, *pickup);
    }
    // With coins to spend and the shop near, a visit first; walking into its zone opens the panel.
    if (!novice && !_shopVisited && view.shopSeen && Flat(view.shop, here) < ShopDistance &&
        CoinsShown(scene) >= ShopCoins && !(enemy && Flat(*enemy, here) < 10.0f))
        return Steer(scene, here, view.shop);
    if (enemy) return Steer(scene, here, *enemy);
    if (view.finishOpen) return Steer(scene, here, view.finish);
    Lift();
}

void AutoplayBot::Steer(const Engine::Scene& scene, const Engine::Vector3& from,
                        const Engine::Vector3& goal) {
    Engine::Vector3 next = goal;
    if (auto* navigation = scene.FindSystem<Engine::NavigationSystem>()) {
        Engine::Vector3 onMesh;
        std::vector<Engine::Vector3> corners;
        if (navigation->SamplePosition(from, 1.0f, onMesh) &&
            navigation->CalculatePath(onMesh, goal, corners)) {
            // The first corner not yet reached.
            for (size_t i = 1; i < corners.size(); ++i)
                if (Flat(corners[i], from) > 0.2f) {
                    next = corners[i];
                    break;
                }
        }
    }
    Drag({next.x - from.x, next.z - from.z});
}

void AutoplayBot::OpenWheel() {
    Lift();
    _finger = Finger::Wheel;
    _wheelSeconds = 0;
    _wheelSlot = -1;
}

void AutoplayBot::Drag(Engine::Vector2 direction) {
    if (_finger != Finger::Joystick) {
        // The floating joystick centres where the finger lands.
        Engine::Pointer::Feed(true, _touch);
        _finger = Finger::Joystick;
        return;
    }
    const float length = std::max(std::hypot(direction.x, direction.y), 1e-4f);
    Engine::Pointer::Feed(true, _touch + direction * (DragReach * _scale / length));
}

void AutoplayBot::Lift() {
    Engine::Pointer::Feed(false, Engine::Pointer::Position());
    if (_finger == Finger::Joystick || _finger == Finger::Wheel) _finger = Finger::Up;
}

void AutoplayBot::Tap(const Engine::Scene& scene, const char* path) {
    const Engine::SceneObject* button = scene.Find(path);
    if (!button) return;
    // Under the screen canvas a control's position is its point on the screen in pixels.
    const Engine::Vector3 at = button->GetTransform().Position();
    _tapAt = {at.x, at.y};
    _tapFrames = 0;
    _finger = Finger::Tap;
    _screenSeconds = 0;
}

// On the shop panel: the dearest weapon the wallet pays for, then a little ammunition, then the exit.
void AutoplayBot::Shop(const Engine::Scene& scene, float delta) {
    if (!_shopVisited) {
        _shopVisited = true;
        _ammoBought = 0;
        _pressWait = ShopPressInterval;
    }
    if (_finger == Finger::Joystick) return Lift();
    Engine::Pointer::Feed(false, Engine::Pointer::Position());
    _pressWait -= delta;
    if (_pressWait > 0) return;
    _pressWait = ShopPressInterval;
    if (novice) return Tap(scene, "Canvas/ShopPanel/ExitButton");
    for (const char* button : WeaponButtons)
        if (Pressable(scene, button)) {
            if (!_runs.empty()) ++_runs.back().purchases;
            Say(std::string("buying ") + (std::strrchr(button, '/') + 1));
            return Tap(scene, button);
        }
    if (_ammoBought < AmmoPerVisit && Pressable(scene, "Canvas/ShopPanel/BuyAmmo")) {
        ++_ammoBought;
        if (!_runs.empty()) ++_runs.back().purchases;
        Say("buying BuyAmmo");
        return Tap(scene, "Canvas/ShopPanel/BuyAmmo");
    }
    Tap(scene, "Canvas/ShopPanel/ExitButton");
    _checkWheel = true;
}

// Holds the finger still until the wheel opens, moves onto the weapon with the most rounds (the knife
// when none has any) and lets go there.
void AutoplayBot::UseWheel(const Engine::Scene&, float delta) {
    _wheelSeconds += delta;
    auto menu = Engine::RadialMenu::Find("WeaponMenu");
    if (!menu) {
        _finger = Finger::Up;
        return Lift();
    }
    if (_wheelSlot < 0) {
        Engine::Pointer::Feed(true, _touch);
        if (!menu->IsOpen()) {
            if (_wheelSeconds > WheelOpenLimit) Lift();
            return;
        }
        // The weapon in hand is the one button that cannot be chosen; its label shows its rounds.
        int inHand = 0, best = -1, bestRounds = 0, knife = -1;
        for (int i = 0; i < menu->SlotCount(); ++i)
            if (!menu->ButtonSelectable(i) && !menu->ButtonKey(i).empty())
                inHand = Rounds(menu->ButtonText(i));
        for (int i = 0; i < menu->SlotCount(); ++i) {
            if (!menu->ButtonSelectable(i)) continue;
            if (menu->ButtonKey(i) == "knife") knife = i;
            if (int rounds = Rounds(menu->ButtonText(i)); rounds > bestRounds && rounds > inHand) {
                best = i;
                bestRounds = rounds;
            }
        }
        if (best < 0 && inHand == 0) best = knife;
        if (best < 0) {
            // Nothing better than what is in hand: letting go in the middle chooses nothing.
            _finger = Finger::Up;
            return Lift();
        }
        _wheelSlot = best;
        _wheelSeconds = 0;
    }
    // Slots go clockwise from the start angle, evenly spaced, on the wheel's radius.
    const float angle = glm::radians(menu->startAngle - 360.0f * _wheelSlot / menu->SlotCount());
    const Engine::Vector2 onButton =
        _touch + menu->radius * _scale * Engine::Vector2(std::cos(angle), std::sin(angle));
    if (_wheelSeconds < WheelRest) return Engine::Pointer::Feed(true, onButton);
    Engine::Pointer::Feed(false, onButton);
    _finger = Finger::Up;
    if (!_runs.empty()) ++_runs.back().switches;
}

std::string AutoplayBot::Whereabouts(const Engine::Scene& scene) const {
    const Engine::SceneObject* player = scene.Find("Player");
    const Engine::Vector3 here = player ? player->GetTransform().Position() : Engine::Vector3(0.0f);
    const View view = Look(scene, player);
    return fmt::format("{} on the {} screen at {:.1f}, {:.1f} with {} enemies in sight{}",
                       _runs.empty() ? std::string("before the first level") : _runs.back().label, _screen,
                       here.x, here.z, view.enemies.size(), view.finishOpen ? ", the finish open" : "");
}

} // namespace Tarnfield::Autoplay
