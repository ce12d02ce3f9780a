// A picture filling its rectangle, tinted by its colour. A filled image shows only a part of its
// rectangle, from the left edge across fillAmount (0..1) of the width: health bars, progress.
#pragma once

#include <string>

#include "Engine/UI/Graphic.h"
#include "Engine/UI/Rect.h"

namespace Engine {

template <class T> class Fields;

enum class ImageType { Simple, Filled };

class Image : public Graphic {
public:
    // Authored fields, for the content loader.
    static void RegisterFields(Fields<Image>& fields);

    ImageType type = ImageType::Simple;
    // Name of the picture to draw; empty draws a plain coloured rectangle.
    std::string sprite;

    float FillAmount() const { return _fillAmount; }
    // Kept within 0..1, so a health above the maximum shows full and one below zero shows empty.
    void SetFillAmount(float amount);

    // The part of `rect` that is drawn: the whole of it for a simple image.
    Rect VisiblePart(const Rect& rect) const;

private:
    float _fillAmount = 1.0f;
};

} // namespace Engine
