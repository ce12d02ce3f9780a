#include "Engine/App/InputRecording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "Engine/Core/CharConv.h"

namespace Engine {

namespace {

// Plain decimal words: no sign, no spaces, no trailing junk.
template <typename T> bool ParseNumber(std::string_view word, T& out) {
    // Only the plus is refused here. A minus goes on to FromChars.
    if (word.empty() || word[0] == '+') return false;
    auto [end, ec] = FromChars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

// Splits at each single space, so two in a row give an empty word between them, which upsets the
// word counts in Parse. An empty line gives no words, hence the empty() tests there. The words are
// views into the line and last only as long as its text.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        size_t next = line.find(' ', i);
        if (next == std::string_view::npos) next = line.size();
        words.push_back(line.substr(i, next - i));
        i = next + 1;
    }
    // A trailing space leaves an empty last word, which every check below refuses.
    if (!line.empty() && line.back() == ' ') words.emplace_back();
    return words;
}

std::string Shortest(float value) {
    char buffer[32];
    auto [end, ec] = ToChars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

} // namespace

std::string InputRecording::HeaderLine(uint32_t seed, int framesPerSecond) {
    return std::string(Magic) + " " + std::to_string(Version) + " seed " + std::to_string(seed) + " fps " +
           std::to_string(framesPerSecond) + "\n";
}

std::string InputRecording::FrameLine(const Frame& frame) {
    return std::string(frame.pressed ? "1 " : "0 ") + Shortest(frame.position.x) + " " +
           Shortest(frame.position.y) + "\n";
}

std::string InputRecording::EndLine(size_t frameCount) {
    return "end " + std::to_string(frameCount) + "\n";
}

std::string InputRecording::Text() const {
    std::string text = HeaderLine(seed, framesPerSecond);
    for (const Frame& frame : frames)
        text += FrameLine(frame);
    return text + EndLine(frames.size());
}

namespace {

// Takes a recording in a line at a time (each without its newline), so that Parse and Read check it alike.
class LineParser {
public:
    // False, with `error` naming the line, once the text is refused.
    bool Line(std::string_view line, std::string& error) {
        ++_lines;
        const std::vector<std::string_view> words = Words(line);
        if (_lines == 1) return Header(words, error);
        if (_ended) return Fail("text after the end line", error);
        if (!words.empty() && words[0] == "end") {
            size_t count = 0;
            if (words.size() != 2 || !ParseNumber(words[1], count))
                return Fail("the end line needs a count", error);
            if (count != _recording.frames.size())
                return Fail("the end line counts " + std::to_string(count) + " frames, the file holds " +
                                std::to_string(_recording.frames.size()),
                            error);
            _ended = true;
            return true;
        }
        InputRecording::Frame frame;
        if (words.size() != 3 || (words[0] != "0" && words[0] != "1") ||
            !ParseNumber(words[1], frame.position.x) || !ParseNumber(words[2], frame.position.y) ||
            !std::isfinite(frame.position.x) || !std::isfinite(frame.position.y))
            return Fail("a frame needs \"0|1 X Y\" (pressed, then a finite position)", error);
        frame.pressed = words[0] == "1";
        _recording.frames.push_back(frame);
        return true;
    }

    // The recording once every line is in, or nothing when the text stopped before its end line.
    std::optional<InputRecording> Finish(std::string& error) {
        if (_lines == 0) {
            error = "empty file";
            return std::nullopt;
        }
        if (!_ended) {
            ++_lines;
            Fail("cut short (no end line)", error);
            return std::nullopt;
        }
        return std::move(_recording);
    }

    // The number of the line that comes next.
    size_t NextLine() const { return _lines + 1; }

    // "line N: why" for the line `number` (by default the last one taken in).
    static std::string At(size_t number, const std::string& why) {
        return "line " + std::to_string(number) + ": " + why;
    }

private:
    bool Header(const std::vector<std::string_view>& words, std::string& error) {
        if (words.empty() || words[0] != InputRecording::Magic) {
            error = "not an input recording (it does not start with \"" + std::string(InputRecording::Magic) +
                    "\")";
            return false;
        }
        int version = 0;
        if (words.size() < 2 || !ParseNumber(words[1], version)) return Fail("no format version", error);
        if (version != InputRecording::Version)
            return Fail("format version " + std::to_string(version) + " is not supported (this game reads " +
                            std::to_string(InputRecording::Version) + ")",
                        error);
        if (words.size() != 6 || words[2] != "seed" || !ParseNumber(words[3], _recording.seed) ||
            words[4] != "fps" || !ParseNumber(words[5], _recording.framesPerSecond))
            return Fail("the header needs \"seed N fps N\"", error);
        if (_recording.framesPerSecond < 1 || _recording.framesPerSecond > 1000)
            return Fail("frames per second must be 1 to 1000", error);
        return true;
    }

    bool Fail(const std::string& why, std::string& error) const {
        error = At(_lines, why);
        return false;
    }

    InputRecording _recording;
    size_t _lines = 0;
    bool _ended = false;
};

} // namespace

std::optional<InputRecording> InputRecording::Parse(std::string_view text, std::string& error) {
    LineParser parser;
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        if (newline == std::string_view::npos) {
            error = LineParser::At(parser.NextLine(), "cut short (no end of line)");
            return std::nullopt;
        }
        if (!parser.Line(text.substr(0, newline), error)) return std::nullopt;
        text.remove_prefix(newline + 1);
    }
    return parser.Finish(error);
}

std::optional<InputRecording> InputRecording::Read(const std::filesystem::path& file, std::string& error) {
    auto refuse = [&](const std::string& why) -> std::optional<InputRecording> {
        error = file.string() + ": " + why;
        return std::nullopt;
    };
    // Reading a directory fails only at the first read, which would look like an empty file.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) return refuse("a directory, not a recording");
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    LineParser parser;
    std::string line; // the line read so far, without its newline
    size_t total = 0;
    std::vector<char> buffer(size_t{1} << 16);
    for (;;) {
        const size_t read = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (read == 0) {
            if (std::ferror(in.get()))
                return refuse(LineParser::At(parser.NextLine(),
                                             std::string("cannot read on: ") + std::strerror(errno)));
            break;
        }
        std::string_view chunk(buffer.data(), read);
        while (!chunk.empty()) {
            const size_t newline = chunk.find('\n');
            const size_t piece = newline == std::string_view::npos ? chunk.size() : newline;
            total += newline == std::string_view::npos ? piece : piece + 1;
            if (total > MaximumFileBytes)
                return refuse(LineParser::At(parser.NextLine(), "the file runs past " +
                                                                    std::to_string(MaximumFileBytes >> 20) +
                                                                    " MiB, more than any run records"));
            line.append(chunk.substr(0, piece));
            if (line.size() > MaximumLineBytes)
                return refuse(
                    LineParser::At(parser.NextLine(), "longer than " + std::to_string(MaximumLineBytes) +
                                                          " bytes, more than any line of a recording"));
            if (newline == std::string_view::npos) break;
            chunk.remove_prefix(piece + 1);
            if (!parser.Line(line, error)) return refuse(error);
            line.clear();
        }
    }
    if (!line.empty()) return refuse(LineParser::At(parser.NextLine(), "cut short (no end of line)"));
    auto recording = parser.Finish(error);
    if (!recording) return refuse(error);
    return recording;
}

} // namespace Engine
