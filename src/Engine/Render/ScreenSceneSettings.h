// The "screen" section of a scene file: how the content wants its view framed on a screen of another shape,
// read with the file and applied by Scene::Load.
//   "screen": {"widestAspect": 0.5625, "borderColor": "#0b0e12"}
// A drawable area wider than widestAspect (width over height) shows the view as a centred strip of that
// aspect, with borderColor beside it (see Engine/Core/Screen.h).
#pragma once

#include <functional>

namespace Engine {

class FieldReader;

class ScreenSceneSettings {
public:
    // Names the section to the content loader; called once at start-up with the engine's types.
    static void Register();
    // What applying the section does, checked as it is read (unknown keys and values out of range are
    // refused).
    static std::function<void()> Read(const FieldReader& section);
};

} // namespace Engine
