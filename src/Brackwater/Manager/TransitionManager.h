// The full-screen fade behind level changes and the switch into play: the cover fades to opaque, the
// caller's action runs while nothing can be seen, and the cover fades away again.
#pragma once

#include <functional>

#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Ref.h"

namespace Engine {
class Image;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Manager {

class TransitionManager : public Utility::MonoSingleton<TransitionManager> {
public:
    // The full-screen cover: its colour is authored, its alpha is driven here, and its component is enabled
    // only while a transition runs.
    Engine::Ref<Engine::Image> transitionImage;

    // Returns at once. The action runs when the cover is opaque, fadeOutDuration scaled seconds from now;
    // the cover clears fadeInDelay later over fadeInDuration. Transitions may overlap: each runs its own
    // action, and the cover stays enabled until the last of them has ended.
    void StartTransition(std::function<void()> action = {}, float fadeOutDuration = 0.5f,
                         float fadeInDuration = 0.5f, float fadeInDelay = 0.1f);

    // A transition on the scene's manager; a scene without one (the look-up reports it) still gets the
    // action, at once and uncovered, so a button or a finish never leaves the player stuck.
    static void StartOrRun(std::function<void()> action, float fadeOutDuration, float fadeInDuration,
                           float fadeInDelay);

    static void RegisterFields(Engine::Fields<TransitionManager>& fields);

protected:
    void OnDisable() override;

private:
    void EndTransition();

    // Transitions started and not yet ended; the cover is switched off when this comes back to 0.
    int _running = 0;
};

} // namespace Brackwater::Manager
