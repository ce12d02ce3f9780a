/*
 * Builds the message of a refusal from its parts and keeps the parts beside it, so callers can
 * read them without taking the text apart.
 */
#include "Engine/Content/ContentError.h"

namespace Engine {

namespace {
std::string Compose(const std::string& file, const std::string& jsonPath, const std::string& reason) {
    return jsonPath.empty() ? file + ": " + reason : file + ": " + jsonPath + ": " + reason;
}
// Gives "scene.json at /objects/0", or just "scene.json" for an empty path.
std::string Place(const std::string& file, const std::string& jsonPath) {
    return jsonPath.empty() ? file : file + " at " + jsonPath;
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
