// The screen the game draws on, in pixels. The window (or the page) sets the size of its drawable area and
// the insets a phone keeps for its notch and home bar; tests set them directly.
//
// The game's view is the part of the drawable area it draws into, and what Width and Height report: the
// whole area, or, when the area is wider than the content's widest aspect (a portrait game in a landscape
// window), a centred strip of that aspect and the full height. Everything the game reads in screen pixels
// (the pointer, the interface, the cameras' aspect) is in the view's pixels, with the origin at its
// bottom-left corner; only the window driver and the drawing backend see the drawable area.
//
// The safe area is the part of the view the interface keeps to: the view less the insets that reach into it.
#pragma once

#include "Engine/Math/Types.h"

namespace Engine {

// A rectangle of pixels by its lower-left corner and its size.
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend constexpr bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

// Pixels at each edge of the drawable area that a phone's notch, rounded corners or home bar cover.
struct ScreenInsets {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    friend constexpr bool operator==(const ScreenInsets&, const ScreenInsets&) = default;
};

class Screen {
public:
    // The view's size.
    static int Width();
    static int Height();
    // The drawable area's size; defaults to a portrait phone, 1080 x 1920, until a window says otherwise.
    static void SetSize(int width, int height);
    static int DrawableWidth();
    static int DrawableHeight();
    // The view within the drawable area.
    static ScreenArea View();

    // Width over height beyond which the view is narrowed to a centred strip; 0 (the default, and again
    // with every new scene) never narrows it. The content sets it ("screen" section of a scene file).
    static void SetWidestAspect(float widthOverHeight);
    static float WidestAspect();
    // What the view shows around itself, where the drawable area is wider: the border's colour.
    static void SetBorderColor(Color color);
    static Color BorderColor();

    // The insets of the drawable area, none on a desktop.
    static void SetSafeInsets(ScreenInsets insets);
    static ScreenInsets SafeInsets();
    // The part of the view outside the insets, in view pixels.
    static ScreenArea SafeArea();
};

} // namespace Engine
