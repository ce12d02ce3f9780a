/*
 * Builds tweens for interface values by handing Tweens::To the component as target, a getter and
 * setter pair, the end value and the duration. Colour and size are read and written as plain
 * fields, while alpha and anchored position go through the component's own methods.
 */
#include "Engine/UI/UITweens.h"

#include "Engine/Tween/Tweens.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"

namespace Engine {

// The accessors hold raw pointers: a tween never runs them once its target is gone.

Tween UITweens::GraphicColor(Graphic& graphic, const Color& end, float duration) {
    // The lambdas run after this call returns, so they copy the pointer; a reference to this local
    // would dangle.
    Graphic* g = &graphic;
    return Tweens::To(
        graphic, std::function<Color()>([g] { return g->color; }), [g](Color c) { g->color = c; }, end,
        duration);
}

Tween UITweens::GraphicFade(Graphic& graphic, float alpha, float duration) {
    Graphic* g = &graphic;
    return Tweens::To(
        graphic, std::function<float()>([g] { return g->Alpha(); }), [g](float a) { g->SetAlpha(a); }, alpha,
        duration);
}

Tween UITweens::SizeDelta(RectTransform& rect, Vector2 end, float duration, bool snapping) {
    RectTransform* r = &rect;
    return Tweens::To(
               rect, std::function<Vector2()>([r] { return r->sizeDelta; }),
               [r](Vector2 v) { r->sizeDelta = v; }, end, duration)
        .SetSnapping(snapping);
}

Tween UITweens::AnchorPos(RectTransform& rect, Vector2 end, float duration, bool snapping) {
    RectTransform* r = &rect;
    return Tweens::To(
               rect, std::function<Vector2()>([r] { return r->AnchoredPosition(); }),
               [r](Vector2 v) { r->SetAnchoredPosition(v); }, end, duration)
        .SetSnapping(snapping);
}

// Can run beside AnchorPosY on one rectangle, each with its own duration, whereas AnchorPos writes
// both axes and would overwrite either.
Tween UITweens::AnchorPosX(RectTransform& rect, float end, float duration, bool snapping) {
    RectTransform* r = &rect;
    return Tweens::To(
               rect, std::function<float()>([r] { return r->AnchoredPosition().x; }),
               [r](float x) { r->SetAnchoredPositionX(x); }, end, duration)
        .SetSnapping(snapping);
}

Tween UITweens::AnchorPosY(RectTransform& rect, float end, float duration, bool snapping) {
    RectTransform* r = &rect;
    // Reads y out of the whole position but writes through the one-axis setter, so a stale x is
    // not put back.
    return Tweens::To(
               rect, std::function<float()>([r] { return r->AnchoredPosition().y; }),
               [r](float y) { r->SetAnchoredPositionY(y); }, end, duration)
        .SetSnapping(snapping);
}

} // namespace Engine
