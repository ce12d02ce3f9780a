/*
 * Keeps the screen size in two process-wide integers, each held at 1 or more when set.
 */
#include "Engine/Core/Screen.h"

#include <algorithm>

namespace Engine {

namespace {
int g_width = 1080;
int g_height = 1920;
} // namespace

int Screen::Width() {
    return g_width;
}
int Screen::Height() {
    return g_height;
}
void Screen::SetSize(int width, int height) {
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

} // namespace Engine
