// A text label drawn inside its rectangle in its colour.
#pragma once

#include <string>

#include "Engine/UI/Graphic.h"

namespace Engine {

class Text : public Graphic {
public:
    std::string text;
    float fontSize = 36.0f; // canvas units
};

} // namespace Engine
