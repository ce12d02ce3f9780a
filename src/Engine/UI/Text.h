// A text label drawn inside its rectangle in its colour.
#pragma once

#include <string>

#include "Engine/UI/Graphic.h"

namespace Engine {

template <class T> class Fields;

class Text : public Graphic {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<Text>& fields);

    std::string text;
    float fontSize = 36.0f; // canvas units
};

} // namespace Engine
