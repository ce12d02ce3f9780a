#include "Brackwater/Utility/Logger.h"

#include <stdexcept>

#include "Engine/Content/Fields.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Text.h"

namespace Brackwater::Utility {

void Logger::RegisterFields(Engine::Fields<Logger>& fields) {
    fields.Field("dontDestroyOnLoad", &Logger::dontDestroyOnLoad)
        .Help("kept from authored scenes; the game never replaces its one scene, so it changes nothing");
    // A whole screen height at most: anything larger shows nothing readable and could overflow the size.
    fields.Field("fontSizeMultiplier", &Logger::fontSizeMultiplier)
        .Range(1, 100)
        .Help("debug text size, in percent of the screen height");
    fields.Field("textColor", &Logger::textColor).Help("the colour of the debug texts");
}

void Logger::OnFirstFrame() {
    _width = Engine::Screen::Width();
    _height = Engine::Screen::Height();
    _fontSize = _height * fontSizeMultiplier / 100;
    _overlayStale = true;
}

void Logger::Store(const std::string& key, std::optional<std::string> value, bool showKey) {
    std::string text;
    if (showKey) {
        text = key + ": " + value.value_or("");
    } else {
        if (!value)
            throw std::invalid_argument("The debug text \"" + key +
                                        "\" has no value to show without its key");
        text = std::move(*value);
    }
    _debugTexts.insert_or_assign(key, std::move(text));
    _overlayStale = true;
}

std::string Logger::Joined() const {
    std::string joined;
    for (const auto& [key, text] : _debugTexts) {
        if (!joined.empty()) joined += '\n';
        joined += text;
    }
    return joined;
}

void Logger::ShowOverlay() {
    if (_overlay) return;
    Engine::SceneObject& root = GetScene().CreateObject("DebugTextOverlay");
    root.AddComponent<Engine::RectTransform>();
    root.AddComponent<Engine::Canvas>().sortingOrder = OverlaySortingOrder;

    Engine::SceneObject& label = GetScene().CreateObject("Text", &root.GetTransform());
    auto& rect = label.AddComponent<Engine::RectTransform>();
    // The top fifth of the screen, edge to edge: the texts sit above the play area, clear of the joystick.
    rect.SetAnchors({0.0f, 0.8f}, {1.0f, 1.0f});
    rect.sizeDelta = {0.0f, 0.0f};
    auto& text = label.AddComponent<Engine::Text>();
    text.raycastTarget = false; // the overlay never takes a touch meant for the game
    _overlay = Engine::Ref<Engine::Text>(&text);
    _overlayStale = true;
    UpdateOverlay();
}

void Logger::OnLateFrame() {
    if (_overlayStale) UpdateOverlay();
}

void Logger::UpdateOverlay() {
    if (!_overlay) return;
    Engine::Text& text = *_overlay;
    text.text = Joined();
    text.color = textColor;
    // The font size is in screen pixels; the label's size is in canvas units.
    if (auto canvas = text.GetSceneObject().GetComponentInParent<Engine::Canvas>(); canvas && _fontSize > 0)
        text.fontSize = static_cast<float>(_fontSize) / canvas->ScaleFactor();
    _overlayStale = false;
}

} // namespace Brackwater::Utility
