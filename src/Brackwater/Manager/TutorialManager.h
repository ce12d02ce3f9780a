// Shows or hides the scene's hints by their place in an authored list, for scene bindings such as a
// button's click.
#pragma once

#include <vector>

#include "Brackwater/Tutorial.h"
#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Ref.h"

namespace Engine {
template <class T> class Fields;
}

namespace Brackwater::Manager {

class TutorialManager : public Utility::MonoSingleton<TutorialManager> {
public:
    std::vector<Engine::Ref<Tutorial>> tutorials;

    // Zero-based. An index outside the list, or an entry left empty, is logged and changes nothing.
    void ShowTutorial(int tutorialIndex);
    void HideTutorial(int tutorialIndex);

    static void RegisterFields(Engine::Fields<TutorialManager>& fields);

private:
    Engine::Ref<Tutorial> At(int tutorialIndex) const;
};

} // namespace Brackwater::Manager
