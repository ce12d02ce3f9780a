#include "Engine/Content/ContentError.h"

namespace Engine {

std::string_view TextPrefix(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text;
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80)
        --limit;
    return text.substr(0, limit);
}

std::string ShownText(std::string_view text) {
    if (text.size() <= ShownTextLength) return std::string(text);
    return std::string(TextPrefix(text, ShownTextLength - 3)) + "...";
}

namespace {
std::string Compose(const std::string& file, const std::string& jsonPath, const std::string& reason) {
    const std::string shown = ShownText(file);
    return jsonPath.empty() ? shown + ": " + reason : shown + ": " + jsonPath + ": " + reason;
}
std::string Place(const std::string& file, const std::string& jsonPath) {
    return jsonPath.empty() ? ShownText(file) : ShownText(file) + " at " + jsonPath;
}
} // namespace

ContentError::ContentError(std::string file, std::string jsonPath, std::string reason)
    : std::runtime_error(Compose(file, jsonPath, reason)), _file(std::move(file)),
      _jsonPath(std::move(jsonPath)), _reason(std::move(reason)) {}

ContentError::ContentError(std::string file, std::string jsonPath, std::string reason,
                           const std::string& message)
    : std::runtime_error(message), _file(std::move(file)), _jsonPath(std::move(jsonPath)),
      _reason(std::move(reason)) {}

// File, path and reason stay those of the original fault; only the message grows. Applied at each
// level, it lists the askers from the innermost outwards.
ContentError ContentError::NeededBy(const std::string& file, const std::string& jsonPath) const {
    return ContentError(_file, _jsonPath, _reason,
                        std::string(what()) + " (needed by " + Place(file, jsonPath) + ")");
}

} // namespace Engine
