// The root of a screen interface. A screen canvas lays its rectangle over the screen's safe area (the view
// less a phone's notch and home bar, Engine/Core/Screen.h) and scales its content from the reference
// resolution (1080 x 1920 canvas units) to that area's pixels, so its children are authored in reference
// pixels whatever the device. A world canvas is an ordinary rectangle placed in
// the 3D scene (health bars above characters); it takes no pointer input.
//
// Scale factor: 2 ^ lerp(log2(areaWidth / referenceWidth), log2(areaHeight / referenceHeight), match).
// match 0 keeps the reference width on screen (the default: the portrait width is the tight side of a
// phone, taller phones get more room at top and bottom), 1 keeps the height, values between blend.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {

template <class T> class Fields;

class RectTransform;

enum class CanvasMode { Screen, World };

class Canvas : public Component {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<Canvas>& fields);

    CanvasMode mode = CanvasMode::Screen;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;
    // Canvases with a higher order are drawn later and are hit first.
    int sortingOrder = 0;

    // Screen pixels per canvas unit; 1 for a world canvas.
    float ScaleFactor() const;
    // Not inside another canvas (a nested canvas is laid out as an ordinary rectangle of its parent).
    bool IsRoot() const;
    // A root screen canvas: it alone follows the screen and takes pointer input.
    bool IsRootScreenCanvas() const { return mode == CanvasMode::Screen && IsRoot(); }
    RectTransform& Rect() const;

    // Puts a root screen canvas over the screen's safe area (centre, scale, size). Cheap when nothing
    // changed; the rectangle look-ups call it, so a new screen size is seen at once.
    void Apply();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<RectTransform> _rect;
};

} // namespace Engine
