// Tweens of screen interface values, on top of the tween module: a graphic's colour and alpha, a
// rectangle's size delta and anchored position (both axes or one). Each tween belongs to the graphic or
// rectangle it animates, so Tweens::Kill(that component or its object) stops it, and it dies silently
// with its target. They run on scaled time with the default ease unless set otherwise.
#pragma once

#include "Engine/Math/Types.h"
#include "Engine/Tween/Tween.h"

namespace Engine {

class Graphic;
class RectTransform;

class UITweens {
public:
    static Tween GraphicColor(Graphic& graphic, const Color& end, float duration);
    // The alpha alone; the colour's other channels are left to anyone else.
    static Tween GraphicFade(Graphic& graphic, float alpha, float duration);

    static Tween SizeDelta(RectTransform& rect, Vector2 end, float duration, bool snapping = false);
    static Tween AnchorPos(RectTransform& rect, Vector2 end, float duration, bool snapping = false);
    // One axis; the other stays wherever anyone else puts it meanwhile.
    static Tween AnchorPosX(RectTransform& rect, float end, float duration, bool snapping = false);
    static Tween AnchorPosY(RectTransform& rect, float end, float duration, bool snapping = false);
};

} // namespace Engine
