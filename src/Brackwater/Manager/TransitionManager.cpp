#include "Brackwater/Manager/TransitionManager.h"

#include <utility>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"
#include "Engine/Tween/Tweens.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/UITweens.h"

namespace Brackwater::Manager {

void TransitionManager::RegisterFields(Engine::Fields<TransitionManager>& fields) {
    fields.Field("dontDestroyOnLoad", &TransitionManager::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
    fields.Field("transitionImage", &TransitionManager::transitionImage)
        .Help("the full-screen cover: its colour is authored, its alpha faded by each transition");
}

void TransitionManager::StartTransition(std::function<void()> action, float fadeOutDuration,
                                        float fadeInDuration, float fadeInDelay) {
    // The sequence belongs to this manager, so it ends with it; its callbacks may outlive a caller.
    Engine::Sequence sequence = Engine::Tweens::NewSequence(*this);
    Engine::Ref<Engine::Image> image = transitionImage;
    if (image) {
        image->SetEnabled(true);
        sequence.Append(
            Engine::UITweens::GraphicFade(*image, 1.0f, fadeOutDuration).SetEase(Engine::Ease::OutQuad));
    } else {
        // Without a cover the caller's action still runs on time: a missing image must not stall the game.
        Engine::Log::Error("The transition image is not set; the transition runs uncovered", this);
        sequence.AppendInterval(fadeOutDuration);
    }
    if (action) sequence.AppendCallback(std::move(action));
    sequence.AppendInterval(fadeInDelay);
    if (image)
        sequence.Append(
            Engine::UITweens::GraphicFade(*image, 0.0f, fadeInDuration).SetEase(Engine::Ease::InQuad));
    else
        sequence.AppendInterval(fadeInDuration);
    sequence.OnComplete([this] { EndTransition(); });
    ++_running;
}

void TransitionManager::StartOrRun(std::function<void()> action, float fadeOutDuration, float fadeInDuration,
                                   float fadeInDelay) {
    if (Engine::Ref<TransitionManager> transitions = Instance())
        transitions->StartTransition(std::move(action), fadeOutDuration, fadeInDuration, fadeInDelay);
    else if (action)
        action();
}

void TransitionManager::EndTransition() {
    if (_running > 0) --_running;
    if (_running == 0 && transitionImage) transitionImage->SetEnabled(false);
}

void TransitionManager::OnDisable() {
    // Switching the manager off stopped its sequences half-way; none of them will end the cover.
    if (_running == 0) return;
    _running = 0;
    if (transitionImage) transitionImage->SetEnabled(false);
}

} // namespace Brackwater::Manager
