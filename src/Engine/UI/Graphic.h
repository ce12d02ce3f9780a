// The base of what the screen interface draws (images, text labels): a colour, and whether the element's
// rectangle catches the pointer. A control (a button) may tint it; the drawn colour is colour x tint.
#pragma once

#include "Engine/Core/Component.h"
#include "Engine/Math/Types.h"
#include "Engine/UI/RaycastTarget.h"

namespace Engine {

class Graphic : public Component, public RaycastTarget {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    float Alpha() const { return color.a; }
    void SetAlpha(float alpha) { color.a = alpha; }

    // Set by the control that owns this graphic's look; white leaves the colour as authored.
    void SetTint(const Color& tint) { _tint = tint; }
    const Color& Tint() const { return _tint; }
    Color DrawColor() const {
        return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a};
    }

    // A switched-off component neither draws nor catches the pointer.
    bool CatchesPointer() const override { return raycastTarget && IsActiveAndEnabled(); }

private:
    Color _tint = Color::White();
};

} // namespace Engine
