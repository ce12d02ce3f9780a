#include "Engine/Platform/BrowserPlatform.h"

#include <algorithm>
#include <cmath>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <string>

#include "Engine/Core/Log.h"

// Writes a line to the browser's console: 0 console.log, 1 console.warn, 2 console.error.
EM_JS(void, tarnfield_console_line, (int level, const char* line), {
    var text = UTF8ToString(line);
    if (level == 2)
        console.error(text);
    else if (level == 1)
        console.warn(text);
    else
        console.log(text);
});

// The page's safe-area insets in CSS pixels, as left, bottom, right, top: the page reads them from CSS
// (env(safe-area-inset-*), web/tarnfield-pre.js); none where the page has no reader.
EM_JS(void, tarnfield_read_safe_insets, (double* out), {
    var insets = Module['tarnfieldSafeInsets'] ? Module['tarnfieldSafeInsets']() : [ 0, 0, 0, 0 ];
    for (var i = 0; i < 4; ++i)
        HEAPF64[(out >> 3) + i] = +insets[i] || 0;
});

namespace Engine {

namespace {

using Kind = PlatformEvent::Kind;

// `userData` is the `this` pointer that Open gave to Listen, so the object must stay at its
// address while it listens.
BrowserPlatform& Self(void* userData) {
    return *static_cast<BrowserPlatform*>(userData);
}

// Returning true from a touch or mouse callback cancels the browser's own handling: no scrolling, zooming
// or mouse events made up from a touch.
EM_BOOL OnTouchEvent(int eventType, const EmscriptenTouchEvent* e, void* userData) {
    long ids[32], xs[32], ys[32];
    bool changed[32];
    // Fingers beyond the 32nd are ignored, which keeps the fixed arrays in bounds.
    const int count = e->numTouches < 32 ? e->numTouches : 32;
    for (int i = 0; i < count; ++i) {
        ids[i] = e->touches[i].identifier;
        xs[i] = e->touches[i].targetX;
        ys[i] = e->touches[i].targetY;
        // The list also holds fingers that did not cause this event; the flag lets OnTouch skip
        // them.
        changed[i] = e->touches[i].isChanged;
    }
    Self(userData).OnTouch(eventType, count, ids, xs, ys, changed);
    return EM_TRUE;
}

EM_BOOL OnMouseEvent(int eventType, const EmscriptenMouseEvent* e, void* userData) {
    Self(userData).OnMouse(eventType, e->button, static_cast<double>(e->targetX),
                           static_cast<double>(e->targetY));
    return EM_TRUE;
}

// Returns false, as the handlers below do: these events are only observed and the browser goes on
// handling them.
EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* userData) {
    Self(userData).OnHidden(e->hidden);
    return EM_FALSE;
}

// Serves both blur and focus; the event type tells them apart.
EM_BOOL OnFocusEvent(int eventType, const EmscriptenFocusEvent*, void* userData) {
    Self(userData).OnFocus(eventType == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* userData) {
    Self(userData).SizeChanged();
    return EM_FALSE;
}

// Sets every callback this platform listens to, or removes them all.
void Listen(void* self, bool on) {
    const char* canvas = BrowserPlatform::Canvas;
    // Emscripten removes a listener when it is given a null callback, so one list of calls serves
    // both directions and cannot drift apart.
    const auto touch = on ? &OnTouchEvent : nullptr;
    const auto mouse = on ? &OnMouseEvent : nullptr;
    emscripten_set_touchstart_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, self, EM_TRUE, touch);
    emscripten_set_mousedown_callback(canvas, self, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(canvas, self, EM_TRUE, mouse);
    // The canvas fills the page, so a release off the canvas is a release off the page: the blur that
    // follows lets go.
    emscripten_set_mouseup_callback(canvas, self, EM_TRUE, mouse);
    emscripten_set_visibilitychange_callback(self, EM_FALSE, on ? &OnVisibility : nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                 on ? &OnFocusEvent : nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE,
                                  on ? &OnFocusEvent : nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, on ? &OnResize : nullptr);
}

} // namespace

void BrowserPlatform::SendLogToConsole() {
    Log::SetSink([](LogLevel level, const std::string& line) {
        tarnfield_console_line(level == LogLevel::Error     ? 2
                               : level == LogLevel::Warning ? 1
                                                            : 0,
                               line.c_str());
    });
}

BrowserPlatform::~BrowserPlatform() {
    Close();
}

bool BrowserPlatform::Open(const WindowOptions&, std::string& error) {
    // Opening again first releases the earlier context and listeners. The window options are not
    // used; the page's layout decides the size.
    Close();
    EmscriptenWebGLContextAttributes attributes;
    // Fills in every attribute, so those not set below have defined values.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_TRUE;
    // Without an alpha channel the page behind the canvas does not show through, whatever alpha
    // the engine writes.
    attributes.alpha = EM_FALSE;
    attributes.premultipliedAlpha = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(Canvas, &attributes);
    // Failures come back as zero or a negative code, which goes into the message.
    if (context <= 0) {
        error = "cannot create a WebGL 2 context on " + std::string(Canvas) + " (error " +
                std::to_string(static_cast<long>(context)) + ")";
        return false;
    }
    if (emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
        // `_context` is not set yet, so Close would not find this context; it has to be destroyed
        // here.
        emscripten_webgl_destroy_context(context);
        error = "cannot make the WebGL 2 context current";
        return false;
    }
    _context = static_cast<int>(context);
    // The initial size is applied without a Resized event.
    UpdateSize(false);
    Listen(this, true);
    _listening = true;
    _hidden = _blurred = false;
    return true;
}

void BrowserPlatform::Close() {
    // Listeners go first, so no callback can reach the object once it is closed or destroyed. Each
    // step is guarded or harmless to repeat, so Close may be called at any time, even twice.
    if (_listening) Listen(this, false);
    _listening = false;
    if (_context > 0)
        emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(_context));
    _context = 0;
    // Unread events are dropped, and a pointer still held gets no PointerUp.
    _queue.clear();
    _fingerDown = _mouseDown = false;
}

void BrowserPlatform::UpdateSize(bool queueEvent) {
    // The insets move with a turn of the phone, which the page announces with a resize; they are read then
    // and when the size changed, not on every poll.
    const bool resized = _checkSize || !queueEvent;
    _checkSize = false;
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size(Canvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int width = static_cast<int>(std::lround(cssWidth * ratio));
    const int height = static_cast<int>(std::lround(cssHeight * ratio));
    _cssWidth = cssWidth;
    _cssHeight = cssHeight;
    if (width <= 0 || height <= 0) return;
    const bool sized = width != _drawableWidth || height != _drawableHeight;
    if (sized) {
        emscripten_set_canvas_element_size(Canvas, width, height);
        _drawableWidth = width;
        _drawableHeight = height;
    }
    bool insetsMoved = false;
    if (sized || resized) {
        double css[4] = {0, 0, 0, 0};
        tarnfield_read_safe_insets(css);
        auto pixels = [ratio](double value) {
            return static_cast<int>(std::lround(std::max(value, 0.0) * ratio));
        };
        const ScreenInsets insets{pixels(css[0]), pixels(css[1]), pixels(css[2]), pixels(css[3])};
        insetsMoved = insets != _insets;
        _insets = insets;
    }
    if (queueEvent && (sized || insetsMoved)) {
        PlatformEvent e{.kind = Kind::Resized};
        e.width = _drawableWidth;
        e.height = _drawableHeight;
        _queue.push_back(e);
    }
}

void BrowserPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    // The pixel ratio changes without a resize event (a zoom, a move to another screen): checked each poll,
    // which costs two reads of the page.
    UpdateSize(true);
    // Appends, leaving what the caller already has in `out`. A size change found just above is
    // delivered in this same poll, after the input queued before it.
    out.insert(out.end(), _queue.begin(), _queue.end());
    _queue.clear();
}

double BrowserPlatform::Seconds() const {
    // Emscripten counts milliseconds from an arbitrary start, so only differences between two
    // calls mean anything.
    return emscripten_get_now() / 1000.0;
}

void BrowserPlatform::OnPointer(Kind kind, double cssX, double cssY) {
    // Before a size is known, or while the canvas has none, positions pass unscaled instead of
    // dividing by zero.
    const double scaleX = _cssWidth > 0 ? _drawableWidth / _cssWidth : 1.0;
    const double scaleY = _cssHeight > 0 ? _drawableHeight / _cssHeight : 1.0;
    PlatformEvent e{.kind = kind};
    e.x = static_cast<float>(cssX * scaleX);
    // CSS counts y down from the top, the event counts it up from the bottom. On a 400 by 300
    // canvas drawn at 800 by 600, the CSS point (100, 50) becomes (200, 600 - 100) = (200, 500).
    e.y = static_cast<float>(_drawableHeight - cssY * scaleY);
    _queue.push_back(e);
}

void BrowserPlatform::OnTouch(int eventType, int count, const long* ids, const long* xs, const long* ys,
                              const bool* changed) {
    // While the mouse button is held, touches are ignored, so two sources cannot mix their presses
    // and releases.
    if (_mouseDown) return;
    for (int i = 0; i < count; ++i) {
        if (!changed[i]) continue;
        const double x = static_cast<double>(xs[i]), y = static_cast<double>(ys[i]);
        if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (_fingerDown) continue; // a second finger: the pointer stays with the first
            _fingerDown = true;
            // The identifier is kept because a finger's place in the list can change as others
            // come and go. When this finger lifts, one still resting does not take over; the next
            // touch to start does.
            _finger = ids[i];
            OnPointer(Kind::PointerDown, x, y);
        } else if (_fingerDown && ids[i] == _finger) {
            const bool lifted =
                eventType == EMSCRIPTEN_EVENT_TOUCHEND || eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL;
            if (lifted) _fingerDown = false;
            OnPointer(lifted ? Kind::PointerUp : Kind::PointerMove, x, y);
        }
    }
}

void BrowserPlatform::OnMouse(int eventType, int button, double cssX, double cssY) {
    if (_fingerDown) return;
    // Moves are passed on with no button held as well, so hovering is reported.
    if (eventType == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        OnPointer(Kind::PointerMove, cssX, cssY);
        return;
    }
    if (button != 0) return;
    const bool down = eventType == EMSCRIPTEN_EVENT_MOUSEDOWN;
    // Drops a release without a press, such as one whose press began off the canvas, and a
    // repeated press. Downs and ups from the mouse therefore alternate.
    if (down == _mouseDown) return;
    _mouseDown = down;
    OnPointer(down ? Kind::PointerDown : Kind::PointerUp, cssX, cssY);
}

void BrowserPlatform::OnHidden(bool hidden) {
    const bool wasAway = _hidden || _blurred;
    _hidden = hidden;
    const bool away = _hidden || _blurred;
    // Hidden and blurred together make one state, and only its changes are reported. Blur, hide,
    // show, focus gives FocusLost at the blur, nothing for hide and show, and FocusGained at the
    // focus.
    if (away != wasAway) _queue.push_back({.kind = away ? Kind::FocusLost : Kind::FocusGained});
}

void BrowserPlatform::OnFocus(bool focused) {
    const bool wasAway = _hidden || _blurred;
    // Regaining focus while the page is still hidden reports nothing; FocusGained waits until both
    // flags are clear.
    _blurred = !focused;
    const bool away = _hidden || _blurred;
    if (away != wasAway) _queue.push_back({.kind = away ? Kind::FocusLost : Kind::FocusGained});
}

} // namespace Engine
