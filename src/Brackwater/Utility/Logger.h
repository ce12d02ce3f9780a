// The keyed store of debug texts: code posts a named value and the store keeps the latest text per name,
// with the font size and colour to show them in. The texts reach the screen only through ShowOverlay,
// which a development run asks for; the game itself never draws them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include <fmt/format.h>

#include "Brackwater/Utility/MonoSingleton.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Types.h"

namespace Engine {
class Text;
template <class T> class Fields;
} // namespace Engine

namespace Brackwater::Utility {

class Logger : public MonoSingleton<Logger> {
public:
    // Percent of the screen height.
    int fontSizeMultiplier = 3;
    Engine::Color textColor{0.0f, 0.0f, 0.0f, 1.0f};

    // Stores "key: value" (or the value alone without showKey) under `key`, replacing an earlier text.
    // `value` is anything fmt can print; nullptr, a null C string and an empty optional are absent values,
    // which print as nothing. An absent value without its key is refused with std::invalid_argument.
    template <class T> void SetDebugText(const std::string& key, const T& value, bool showKey = true) {
        Store(key, TextForm(value), showKey);
    }

    const std::map<std::string, std::string>& DebugTexts() const { return _debugTexts; }
    // The stored texts one a line, in key order: what the overlay shows.
    std::string Joined() const;

    // Taken on the first frame; 0 before.
    int Width() const { return _width; }
    int Height() const { return _height; }
    int FontSize() const { return _fontSize; }

    // Shows the stored texts from now on across the top of the screen, in a screen canvas of their own
    // drawn over every other. Asking again keeps the one overlay.
    void ShowOverlay();
    // The overlay's label; empty until ShowOverlay.
    const Engine::Ref<Engine::Text>& Overlay() const { return _overlay; }
    // Draw order of the overlay's canvas, above the game's screens and its fade.
    static constexpr int OverlaySortingOrder = 1000;

    static void RegisterFields(Engine::Fields<Logger>& fields);

protected:
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    template <class T> static std::optional<std::string> TextForm(const T& value) {
        if constexpr (std::is_null_pointer_v<T>) {
            return std::nullopt;
        } else if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::decay_t<T>>>, char> &&
                             std::is_pointer_v<T>) {
            return value ? std::optional<std::string>(value) : std::nullopt;
        } else if constexpr (requires {
                                 value.has_value();
                                 *value;
                             }) {
            return value.has_value() ? TextForm(*value) : std::nullopt;
        } else {
            return fmt::format("{}", value);
        }
    }
    void Store(const std::string& key, std::optional<std::string> value, bool showKey);
    void UpdateOverlay();

    std::map<std::string, std::string> _debugTexts;
    int _width = 0;
    int _height = 0;
    int _fontSize = 0;
    Engine::Ref<Engine::Text> _overlay;
    bool _overlayStale = false; // the store changed since the overlay was last written
};

} // namespace Brackwater::Utility
