// A GL ES 3 context with no display: Mesa's surfaceless EGL platform, drawing into a framebuffer object of
// a set size, so the GL backend's tests run on a build machine as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

class OffscreenGl {
public:
    OffscreenGl(int width, int height);
    ~OffscreenGl();
    OffscreenGl(const OffscreenGl&) = delete;
    OffscreenGl& operator=(const OffscreenGl&) = delete;

    // Empty when the context and framebuffer are ready; otherwise why not.
    const std::string& Error() const { return _error; }
    int Width() const { return _width; }
    int Height() const { return _height; }

private:
    int _width, _height;
    std::string _error;
    void* _display = nullptr;
    void* _context = nullptr;
    unsigned _framebuffer = 0, _colour = 0, _depth = 0;
};

} // namespace Testing
