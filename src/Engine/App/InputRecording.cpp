/*
 * Writes and reads input recordings as text: a header line, one line per frame, and an end line
 * that repeats the frame count. Text joins the same line builders a caller can use one at a time,
 * so both ways give the same format. Parse is strict, and takes a recording only if every line is
 * whole and the end line's count agrees with the frames before it. Read loads a file, hands it to
 * Parse and puts the file name before any error.
 */
#include "Engine/App/InputRecording.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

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

// Consumes `text` a line at a time. The line number is raised before any check, so errors count
// from 1. The result keeps numbers and no views, so the text may go away afterwards.
std::optional<InputRecording> InputRecording::Parse(std::string_view text, std::string& error) {
    InputRecording recording;
    size_t lineNumber = 0;
    bool ended = false;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    while (!text.empty()) {
        ++lineNumber;
        const size_t newline = text.find('\n');
        // Each line must have its newline, the last one too, so a file cut off in the middle of a
        // number is not read as a shorter number.
        if (newline == std::string_view::npos) return fail("cut short (no end of line)");
        // A carriage return would stay in the last word and make its number fail, so files with
        // CRLF line ends are refused.
        const std::string_view line = text.substr(0, newline);
        text.remove_prefix(newline + 1);
        const std::vector<std::string_view> words = Words(line);

        if (lineNumber == 1) {
            if (words.empty() || words[0] != Magic) {
                error = "not an input recording (it does not start with \"" + std::string(Magic) + "\")";
                return std::nullopt;
            }
            int version = 0;
            if (words.size() < 2 || !ParseNumber(words[1], version)) return fail("no format version");
            // Checked before the rest of the header, so a recording of another version is reported
            // as such even if its header is laid out differently.
            if (version != Version)
                return fail("format version " + std::to_string(version) +
                            " is not supported (this game reads " + std::to_string(Version) + ")");
            if (words.size() != 6 || words[2] != "seed" || !ParseNumber(words[3], recording.seed) ||
                words[4] != "fps" || !ParseNumber(words[5], recording.framesPerSecond))
                return fail("the header needs \"seed N fps N\"");
            if (recording.framesPerSecond < 1 || recording.framesPerSecond > 1000)
                return fail("frames per second must be 1 to 1000");
            continue;
        }
        if (ended) return fail("text after the end line");
        if (!words.empty() && words[0] == "end") {
            size_t count = 0;
            if (words.size() != 2 || !ParseNumber(words[1], count)) return fail("the end line needs a count");
            // Catches frame lines lost or added in the middle, which would each look valid by
            // themselves.
            if (count != recording.frames.size())
                return fail("the end line counts " + std::to_string(count) + " frames, the file holds " +
                            std::to_string(recording.frames.size()));
            ended = true;
            continue;
        }
        Frame frame;
        // Finite is asked for explicitly because a number parser may accept words such as "inf" or
        // "nan".
        if (words.size() != 3 || (words[0] != "0" && words[0] != "1") ||
            !ParseNumber(words[1], frame.position.x) || !ParseNumber(words[2], frame.position.y) ||
            !std::isfinite(frame.position.x) || !std::isfinite(frame.position.y))
            return fail("a frame needs \"0|1 X Y\" (pressed, then a finite position)");
        frame.pressed = words[0] == "1";
        recording.frames.push_back(frame);
    }
    if (lineNumber == 0) {
        error = "empty file";
        return std::nullopt;
    }
    if (!ended) {
        ++lineNumber;
        return fail("cut short (no end line)");
    }
    return recording;
}

std::optional<InputRecording> InputRecording::Read(const std::filesystem::path& file, std::string& error) {
    // Binary mode keeps line ends as they are in the file, so Parse sees the same bytes on every
    // platform.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The temporary string lives until Parse returns, which is as long as its views are used. An
    // empty file arrives as empty text and gets Parse's own error.
    auto recording = Parse(text.str(), error);
    if (!recording) error = file.string() + ": " + error;
    return recording;
}

} // namespace Engine
