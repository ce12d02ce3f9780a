/*
 * Holds an image's fill level within 0..1 and cuts the drawn rectangle to that share of its width.
 */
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
    fields.Field("color", &Image::color);
    fields.Field("raycastTarget", &Image::raycastTarget);
    fields.Field("sprite", &Image::sprite);
    fields.Enum("type", &Image::type, {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}});
    // Loaded through the setter, so authored values are clamped too.
    fields.Property("fillAmount", &Image::SetFillAmount).Range(0, 1);
}

} // namespace Engine
