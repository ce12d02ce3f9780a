/*
 * Checks that a backend's pixels end up in a PNG file with the right size in its header, and that
 * a failed write returns false, names the target file in the error and leaves nothing at that
 * path.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Engine/App/Screenshot.h"
#include "Engine/Render/NullRenderBackend.h"
#include "Harness/TempFolder.h"

namespace {

// A backend that keeps a 3 x 2 frame.
class PixelBackend : public Engine::NullRenderBackend {
public:
    // Three by two pixels at four bytes each make 24 bytes, all set to 200. Unequal sides let the
    // header check notice swapped width and height.
    bool ReadPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override {
        width = 3;
        height = 2;
        rgba.assign(3 * 2 * 4, 200);
        return true;
    }
};

} // namespace

TEST(Screenshot, WritesAPngOfTheBackendsFrame) {
    Testing::TempFolder folder;
    PixelBackend backend;
    const auto file = folder.Path() / "frame.png";
    std::string error;
    ASSERT_TRUE(Engine::Screenshot::Write(backend, file, error)) << error;
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The size fields end at byte 24: 8 of signature, 4 of chunk length, 4 of chunk type, then two
    // 4-byte numbers.
    ASSERT_GE(bytes.size(), 24u);
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    // Width and height, big-endian, in the header chunk.
    EXPECT_EQ(bytes.substr(16, 8), std::string("\0\0\0\3\0\0\0\2", 8));
}

TEST(Screenshot, AFailureNamesTheFile) {
    Testing::TempFolder folder;
    PixelBackend pixels;
    Engine::NullRenderBackend none;
    struct Case {
        Engine::RenderBackend& backend;
        std::filesystem::path file;
        const char* reason;
    };
    const Case cases[] = {
        {none, folder.Path() / "frame.png", "the null backend keeps no pixels"},
        {pixels, folder.Path() / "missing" / "frame.png", ""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Engine::Screenshot::Write(c.backend, c.file, error)) << c.file;
        EXPECT_NE(error.find("cannot write the screenshot " + c.file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Neither failure may leave an empty or partial file behind.
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}
