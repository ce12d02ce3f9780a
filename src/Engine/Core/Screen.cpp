#include "Engine/Core/Screen.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/ClassWide.h"

namespace Engine {

namespace {

// The drawable area and its insets belong to the window, which outlives scenes.
int g_width = 1080;
int g_height = 1920;
ScreenInsets g_insets;

// How the content wants the view framed: reset with every scene, set again by its content.
struct Framing {
    float widestAspect = 0.0f;
    Color border{0.0f, 0.0f, 0.0f, 1.0f};
};
ClassWide<Framing> g_framing;

} // namespace

int Screen::Width() {
    return View().width;
}
int Screen::Height() {
    return View().height;
}
int Screen::DrawableWidth() {
    return g_width;
}
int Screen::DrawableHeight() {
    return g_height;
}

void Screen::SetSize(int width, int height) {
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

ScreenArea Screen::View() {
    const float widest = g_framing->widestAspect;
    if (widest <= 0.0f || static_cast<float>(g_width) <= widest * static_cast<float>(g_height))
        return {0, 0, g_width, g_height};
    const int width =
        std::clamp(static_cast<int>(std::lround(widest * static_cast<float>(g_height))), 1, g_width);
    return {(g_width - width) / 2, 0, width, g_height};
}

void Screen::SetWidestAspect(float widthOverHeight) {
    g_framing->widestAspect = std::max(widthOverHeight, 0.0f);
}
float Screen::WidestAspect() {
    return g_framing->widestAspect;
}
void Screen::SetBorderColor(Color color) {
    g_framing->border = color;
}
Color Screen::BorderColor() {
    return g_framing->border;
}

void Screen::SetSafeInsets(ScreenInsets insets) {
    g_insets = {std::max(insets.left, 0), std::max(insets.bottom, 0), std::max(insets.right, 0),
                std::max(insets.top, 0)};
}
ScreenInsets Screen::SafeInsets() {
    return g_insets;
}

ScreenArea Screen::SafeArea() {
    const ScreenArea view = View();
    // Each inset reaches into the view by what it covers beyond the border beside the view.
    const int left = std::clamp(g_insets.left - view.x, 0, view.width);
    const int right = std::clamp(g_insets.right - (g_width - view.x - view.width), 0, view.width - left);
    const int bottom = std::clamp(g_insets.bottom - view.y, 0, view.height);
    const int top = std::clamp(g_insets.top - (g_height - view.y - view.height), 0, view.height - bottom);
    return {left, bottom, view.width - left - right, view.height - bottom - top};
}

} // namespace Engine
