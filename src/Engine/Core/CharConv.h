// std::from_chars and the shortest std::to_chars of a float, also where the standard library converts
// integers only (the libc++ of emscripten): there, strtod and snprintf stand in under the same rules.
#pragma once

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>

namespace Engine {

template <typename T> std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars takes no leading space, no plus sign and no hexadecimal prefix; strtod would.
        const std::string text(first, last);
        if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+' ||
            text.find_first_of("xX") != std::string::npos)
            return {first, std::errc::invalid_argument};
        char* end = nullptr;
        errno = 0;
        const double parsed = std::strtod(text.c_str(), &end);
        if (end == text.c_str()) return {first, std::errc::invalid_argument};
        const char* stop = first + (end - text.c_str());
        if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
        value = static_cast<T>(parsed);
        return {stop, std::errc()};
    } else {
        return std::from_chars(first, last, value);
    }
#else
    return std::from_chars(first, last, value);
#endif
}

// The shortest text that reads back as `value` exactly.
inline std::to_chars_result ToChars(char* first, char* last, float value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
    char text[32];
    int length = 0;
    for (int digits = 1; digits <= 9; ++digits) {
        length = std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    if (length <= 0 || length > last - first) return {last, std::errc::value_too_large};
    std::copy(text, text + length, first);
    return {first + length, std::errc()};
#else
    return std::to_chars(first, last, value);
#endif
}

} // namespace Engine
