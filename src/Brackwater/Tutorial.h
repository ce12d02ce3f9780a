// Base of the screen hints the tutorial manager shows and hides by number: a hint is visible exactly while
// its scene object is on. Hints with more to do on showing or hiding override both.
#pragma once

#include "Engine/Core/Component.h"

namespace Brackwater {

class Tutorial : public Engine::Component {
public:
    virtual void Show();
    virtual void Hide();
};

} // namespace Brackwater
