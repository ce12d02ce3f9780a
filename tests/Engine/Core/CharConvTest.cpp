/*
 * Runs the engine's fallback float reader and writer side by side with std::from_chars and
 * std::to_chars. The expected results come from the standard library at run time, so a new case
 * needs only a text or a value.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "Engine/Core/CharConv.h"

// The web build reads and writes floats through the stand-ins (its library converts integers only). Here
// they are held to the standard library's own results, text by text.
namespace {

// Both results start at -7, a number none of the texts spells, so a value written despite an error
// is noticed. The error code, the end position and the value are then compared in turn.
template <typename T> void ExpectParsedAsStandard(const std::string& text) {
    T expected = T(-7), got = T(-7);
    const auto want = std::from_chars(text.data(), text.data() + text.size(), expected);
    const auto have = Engine::CharConvFallback::ParseFloat(text.data(), text.data() + text.size(), got);
    EXPECT_EQ(have.ec, want.ec) << '"' << text << '"';
    EXPECT_EQ(have.ptr - text.data(), want.ptr - text.data()) << '"' << text << "\" read up to";
    if (want.ec == std::errc()) {
        // NaN never equals itself, so it needs a test of its own.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got)) << '"' << text << '"';
        } else {
            EXPECT_EQ(got, expected) << '"' << text << '"';
        }
        // Equality cannot tell -0 from 0, nor see the sign of a NaN; the sign bit can.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << '"' << text << '"';
    } else {
        EXPECT_EQ(got, T(-7)) << '"' << text << "\" must leave the value alone";
    }
}

} // namespace

TEST(CharConvFallback, ReadsFloatsAsFromChars) {
    // Partial reads matter as much as whole ones: "1e" stops after the 1, and "0x10" reads a 0 and
    // stops at the x. A leading plus or space is an error. "1e39" is too large for a float but
    // fine for a double, which is why each text is read as both.
    const std::string texts[] = {"0",
                                 "1",
                                 "-2.25",
                                 "1305.6",
                                 "540",
                                 "1e10",
                                 "1E-5",
                                 ".5",
                                 "5.",
                                 "-0",
                                 "1.5ab",
                                 "1e",
                                 "1e+",
                                 "inf",
                                 "-nan",
                                 "infinity",
                                 "+1",
                                 " 1",
                                 "",
                                 "-",
                                 "--1",
                                 "abc",
                                 "0x10",
                                 "-0x1p3",
                                 "1e999",
                                 "1e39",
                                 "3.4028234e38",
                                 "123456789012345678901234567890"};
    for (const std::string& text : texts) {
        ExpectParsedAsStandard<float>(text);
        ExpectParsedAsStandard<double>(text);
    }
}

TEST(CharConvFallback, WritesTheShortestFloatAsToChars) {
    const float values[] = {0.0f,        -0.0f,       1.0f,   0.1f,         540.0f,        1305.6f,
                            -2.5f,       1e-5f,       1e20f,  123456792.0f, 3.4028235e38f, 1.17549435e-38f,
                            1.0f / 3.0f, 16777216.0f, 0.001f, 1234.5678f,   1e7f,          100000.0f};
    for (float value : values) {
        char want[64], have[64];
        // Without a precision, to_chars gives the shortest text that reads back as the same float.
        // Neither function ends its text with a zero, so the strings are built from the returned
        // end pointers.
        const auto w = std::to_chars(want, want + sizeof want, value);
        const auto h = Engine::CharConvFallback::ShortestFloat(have, have + sizeof have, value);
        ASSERT_EQ(h.ec, std::errc());
        EXPECT_EQ(std::string(have, h.ptr), std::string(want, w.ptr)) << "value " << value;
    }
    // "1305.6" needs six characters and only three are offered, so the writer must report the lack
    // of room.
    char tiny[3];
    EXPECT_EQ(Engine::CharConvFallback::ShortestFloat(tiny, tiny + sizeof tiny, 1305.6f).ec,
              std::errc::value_too_large);
}
