// The shop panel's close button.
#pragma once

#include "Brackwater/UI/ButtonBase.h"

namespace Tarnfield::Shop {

class ExitButton : public Brackwater::UI::ButtonBase {
public:
    void OnClick() override;
};

} // namespace Tarnfield::Shop
