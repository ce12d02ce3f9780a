#include "Brackwater/Manager/TutorialManager.h"

#include <fmt/format.h>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Log.h"

namespace Brackwater::Manager {

void TutorialManager::RegisterFields(Engine::Fields<TutorialManager>& fields) {
    fields.Field("dontDestroyOnLoad", &TutorialManager::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
    fields.Field("tutorials", &TutorialManager::tutorials)
        .Help("the scene's hints, shown or hidden by their zero-based place in this list");
    fields.Operation("ShowTutorial", &TutorialManager::ShowTutorial);
    fields.Operation("HideTutorial", &TutorialManager::HideTutorial);
}

void TutorialManager::ShowTutorial(int tutorialIndex) {
    if (Engine::Ref<Tutorial> tutorial = At(tutorialIndex)) tutorial->Show();
}

void TutorialManager::HideTutorial(int tutorialIndex) {
    if (Engine::Ref<Tutorial> tutorial = At(tutorialIndex)) tutorial->Hide();
}

Engine::Ref<Tutorial> TutorialManager::At(int tutorialIndex) const {
    // A scene binding with a wrong number is an authoring mistake: say which number, and leave every hint
    // as it is rather than stop the click that carried it.
    if (tutorialIndex < 0 || static_cast<size_t>(tutorialIndex) >= tutorials.size()) {
        Engine::Log::Error(fmt::format("Tutorial index {0} is out of range: there are {1} tutorials",
                                       tutorialIndex, tutorials.size()),
                           this);
        return {};
    }
    const Engine::Ref<Tutorial>& tutorial = tutorials[static_cast<size_t>(tutorialIndex)];
    if (!tutorial) Engine::Log::Error(fmt::format("Tutorial at index {0} is missing", tutorialIndex), this);
    return tutorial;
}

} // namespace Brackwater::Manager
