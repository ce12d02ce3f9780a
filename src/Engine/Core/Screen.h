// The size of the screen (window or device) in pixels. The window driver sets it; tests set it directly.
#pragma once

namespace Engine {

class Screen {
public:
    static int Width();
    static int Height();
    // Defaults to a portrait phone, 1080 x 1920, until a window says otherwise.
    static void SetSize(int width, int height);
};

} // namespace Engine
