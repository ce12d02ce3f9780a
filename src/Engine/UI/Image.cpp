#include "Engine/UI/Image.h"

#include "Engine/Content/Fields.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void Image::SetFillAmount(float amount) {
    // NaN is caught first because clamp would let it through.
    _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

Rect Image::VisiblePart(const Rect& rect) const {
    if (type == ImageType::Simple) return rect;
    Rect part = rect;
    // Only the width shrinks: 200 wide at 0.25 leaves 50.
    part.size.x = rect.size.x * _fillAmount;
    return part;
}

void Image::RegisterFields(Fields<Image>& fields) {
    fields.Field("color", &Image::color).Help("the image's colour, the picture's tint");
    fields.Field("raycastTarget", &Image::raycastTarget).Help("the image's rectangle catches the pointer");
    fields.Field("sprite", &Image::sprite).Help("the picture's name; empty draws a plain coloured rectangle");
    fields.Enum("type", &Image::type, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}})
        .Help("Simple fills the rectangle; Filled shows fillAmount of its width from the left");
    fields.Property("fillAmount", &Image::SetFillAmount)
        .Range(0, 1)
        .Help("share of the width a filled image shows, from the left");
}

} // namespace Engine
