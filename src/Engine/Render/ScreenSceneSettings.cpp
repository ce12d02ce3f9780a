#include "Engine/Render/ScreenSceneSettings.h"

#include <fmt/format.h>

#include "Engine/Content/ContentRegistry.h"
#include "Engine/Content/FieldReader.h"
#include "Engine/Core/Screen.h"

namespace Engine {

void ScreenSceneSettings::Register() {
    ContentRegistry::SceneSection("screen", &ScreenSceneSettings::Read);
}

std::function<void()> ScreenSceneSettings::Read(const FieldReader& section) {
    section.ExpectKeys({"widestAspect", "borderColor"});
    float widest = 0.0f;
    if (section.Has("widestAspect")) {
        const FieldReader value = section.Member("widestAspect");
        const double read = value.ReadNumber();
        // Narrower than 1:10 or wider than 10:1 is no screen a game is framed for.
        if (read != 0.0 && (read < 0.1 || read > 10.0))
            value.Fail(fmt::format(
                "expected 0 (never narrowed) or a width over height from 0.1 to 10, got {}", value.Text()));
        widest = static_cast<float>(read);
    }
    Color border{0.0f, 0.0f, 0.0f, 1.0f};
    if (section.Has("borderColor")) border = section.Member("borderColor").ReadColor();
    return [widest, border] {
        Screen::SetWidestAspect(widest);
        Screen::SetBorderColor(border);
    };
}

} // namespace Engine
