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

// The stand-ins, built on every platform so that the desktop's tests hold them to the standard library.
namespace CharConvFallback {

// A floating-point number as from_chars reads one: no leading space and no plus sign, which strtod would
// take, and no hexadecimal form.
template <typename T> std::from_chars_result ParseFloat(const char* first, const char* last, T& value) {
    const std::string text(first, last);
    const size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == sign || std::isspace(static_cast<unsigned char>(text[sign])) || text[sign] == '+' ||
        text[sign] == '-')
        return {first, std::errc::invalid_argument};
    // To from_chars, "0x1p3" is a zero followed by other text.
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X')) {
        value = sign ? -T(0) : T(0);
        return {first + sign + 1, std::errc()};
    }
    char* end = nullptr;
    errno = 0;
    T parsed{};
    if constexpr (std::is_same_v<T, float>)
        parsed = std::strtof(text.c_str(), &end);
    else if constexpr (std::is_same_v<T, double>)
        parsed = std::strtod(text.c_str(), &end);
    else
        parsed = std::strtold(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

// The shortest text that reads back as `value`, fixed or with an exponent, whichever is shorter (fixed on a
// tie), as to_chars writes it.
inline std::to_chars_result ShortestFloat(char* first, char* last, float value) {
    char scientific[48];
    int precision = 1;
    for (; precision <= 9; ++precision) {
        std::snprintf(scientific, sizeof scientific, "%.*e", precision - 1, static_cast<double>(value));
        if (std::strtof(scientific, nullptr) == value) break;
    }
    std::string text = scientific;
    if (const size_t e = text.find('e'); e != std::string::npos) {
        const int exponent = std::atoi(text.c_str() + e + 1);
        char fixed[64];
        std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, precision - 1 - exponent),
                      static_cast<double>(value));
        if (std::string(fixed).size() <= text.size()) text = fixed;
    }
    if (static_cast<long>(text.size()) > last - first) return {last, std::errc::value_too_large};
    return {std::copy(text.begin(), text.end(), first), std::errc()};
}

} // namespace CharConvFallback

template <typename T> std::from_chars_result FromChars(const char* first, const char* last, T& value) {
#if !defined(__cpp_lib_to_chars)
    if constexpr (std::is_floating_point_v<T>)
        return CharConvFallback::ParseFloat(first, last, value);
    else
#endif
        return std::from_chars(first, last, value);
}

// The shortest text that reads back as `value` exactly.
inline std::to_chars_result ToChars(char* first, char* last, float value) {
#if !defined(__cpp_lib_to_chars)
    return CharConvFallback::ShortestFloat(first, last, value);
#else
    return std::to_chars(first, last, value);
#endif
}

} // namespace Engine
