#include "Engine/Input/Pointer.h"

#include <algorithm>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/PointerListener.h"

namespace Engine {

namespace {

struct PointerState {
    bool held = false;
    bool down = false;
    bool up = false;
    Vector2 position{0.0f};
    Vector2 pressPosition{0.0f};
    // The frame number the latest feed is for; edges count only up to that frame.
    unsigned long fedFrame = 0;
};

// Class-wide so a new scene starts with the pointer lifted and no stale edge.
ClassWide<PointerState> g_state;

// Not class-wide: listeners are scene systems that add and remove themselves over their own lifetime,
// which may straddle a scene reset.
std::vector<PointerListener*>& Listeners() {
    static std::vector<PointerListener*> listeners;
    return listeners;
}

bool EdgeLive() {
    return Time::FrameCount() <= g_state->fedFrame;
}

} // namespace

void Pointer::Feed(bool pressed, Vector2 position) {
    PointerState& s = *g_state;
    s.down = pressed && !s.held;
    s.up = !pressed && s.held;
    s.held = pressed;
    s.position = position;
    if (s.down) s.pressPosition = position;
    // Fed before Advance, which counts the frame up first.
    s.fedFrame = Time::FrameCount() + 1;
    // Index loop: a listener may add or remove listeners while it runs.
    auto& listeners = Listeners();
    for (size_t i = 0; i < listeners.size(); ++i)
        listeners[i]->OnPointerFed();
}

bool Pointer::Down() {
    return g_state->down && EdgeLive();
}
bool Pointer::Held() {
    return g_state->held;
}
bool Pointer::Up() {
    return g_state->up && EdgeLive();
}
Vector2 Pointer::Position() {
    return g_state->position;
}
Vector2 Pointer::PressPosition() {
    return g_state->pressPosition;
}

void Pointer::AddListener(PointerListener& listener) {
    auto& listeners = Listeners();
    if (std::find(listeners.begin(), listeners.end(), &listener) == listeners.end())
        listeners.push_back(&listener);
}

void Pointer::RemoveListener(PointerListener& listener) {
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), &listener), listeners.end());
}

} // namespace Engine
