// The refusal of a content file: names the file (relative to the content folder), the JSON path inside it
// and the reason, e.g. "scene.json: /objects/0/components/1/fields/fireRate: 25 is outside 0.2..20".
#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

class ContentError : public std::runtime_error {
public:
    // An empty jsonPath means the file as a whole (it is missing, or not JSON at all).
    ContentError(std::string file, std::string jsonPath, std::string reason);

    const std::string& File() const { return _file; }
    const std::string& JsonPath() const { return _jsonPath; }
    const std::string& Reason() const { return _reason; }

    // The same refusal, with the place that asked for the failing file added to the message, so a fault
    // deep in a nested template can be traced back to the scene entry that pulled it in.
    ContentError NeededBy(const std::string& file, const std::string& jsonPath) const;

private:
    ContentError(std::string file, std::string jsonPath, std::string reason, const std::string& message);

    std::string _file;
    std::string _jsonPath;
    std::string _reason;
};

} // namespace Engine
