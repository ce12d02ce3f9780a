// The refusal of a content file: names the file (relative to the content folder), the JSON path inside it
// and the reason, e.g. "scene.json: /objects/0/components/1/fields/fireRate: 25 is outside 0.2..20".
// Whatever a file holds, a refusal is a short line: the names, keys and values it quotes from content are
// shown by their start (ShownText).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Engine {

// How a refusal shows a name, key, file name or value taken from content: whole up to ShownTextLength
// characters, a longer one by its start and "...". A huge text costs no more than a short one.
constexpr size_t ShownTextLength = 60;
std::string ShownText(std::string_view text);
// The first `limit` bytes of `text`, not cutting a UTF-8 sequence in two.
std::string_view TextPrefix(std::string_view text, size_t limit);

class ContentError : public std::runtime_error {
public:
    // An empty jsonPath means the file as a whole (it is missing, or not JSON at all). The message shows
    // the file by its start (ShownText); File() is the whole name.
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
