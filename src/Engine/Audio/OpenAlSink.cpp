#include "Engine/Audio/OpenAlSink.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "Engine/Audio/AudioBuffer.h"
#include "Engine/Audio/WavWriter.h"

#ifdef __EMSCRIPTEN__
// In a page, emscripten's OpenAL plays through a Web Audio context. A browser starts that context only in
// answer to the user (a touch, a click, a key), so until the first one it holds still; and a hidden page
// should make no sound at all. The page's side of that is here, beside the source it feeds.
// The context and its state are kept as Module.tarnfieldAudio (a test reads them):
//   context   the AudioContext everything plays through
//   gesture   whether the user has pressed or typed in the page yet
//   allowed   whether the context has ever run (the browser let it, gesture or not)
EM_JS(void, tarnfield_audio_attach, (), {
    var al = AL.currentCtx;
    if (!al) return;
    var context = al.audioCtx;
    var master = al.gain; // between every source and the speakers
    var audio = {context : context, gesture : false, allowed : context.state == 'running', suspending : 0};
    Module['tarnfieldAudio'] = audio;
    // The hide's and the show's ramps, so neither cuts a sound that is not at zero.
    var Fade = 0.01;
    function visible() {
        return document.visibilityState != 'hidden';
    }
    function start() {
        if (context.state != 'running' && context.state != 'closed') context.resume().catch(function(){});
    }
    context.addEventListener(
        'statechange', function() {
            if (context.state == 'running') audio.allowed = true;
        });
    // Every press and key counts, not only the first: a context can stop again later (a phone call takes
    // the sound), and the next touch brings it back. Browsers grant the start on different events of a
    // press (a finger's lift, a mouse's press), so all of them ask.
    function gesture(e) {
        if (!e.isTrusted) return;
        audio.gesture = true;
        if (visible()) start();
    }
    [ 'pointerdown', 'pointerup', 'touchend', 'mousedown', 'click', 'keydown' ].forEach(
        function(type) { window.addEventListener(type, gesture, {capture : true, passive : true}); });
    function rampTo(value) {
        var now = context.currentTime;
        var from = master.gain.value;
        master.gain.cancelScheduledValues(now);
        master.gain.setValueAtTime(from, now);
        master.gain.linearRampToValueAtTime(value, now + Fade);
    }
    document.addEventListener(
        'visibilitychange', function() {
            clearTimeout(audio.suspending);
            if (!visible()) {
                // Out, then suspended once the ramp is down (a hidden page's timers may come late: the ramp
                // has made it silent by then all the same).
                rampTo(0);
                audio.suspending = setTimeout(
                    function() {
                        if (!visible()) context.suspend();
                    },
                    Fade * 2000);
            } else {
                rampTo(1);
                // Back without a touch, if it had been allowed to play before.
                if (audio.allowed || audio.gesture) start();
            }
        });
});

// What the page's device does with a block written now: 0 nothing (no touch yet, or the page is hidden),
// 1 it is starting (a touch asked it to, or the page came back) and will play soon, 2 it plays.
EM_JS(int, tarnfield_audio_device_state, (), {
    var audio = Module['tarnfieldAudio'];
    if (!audio) return 2;
    if (document.visibilityState == 'hidden') return 0;
    if (audio.context.state == 'running') return 2;
    return audio.gesture || audio.allowed ? 1 : 0;
});
#endif

namespace Engine::Audio {

struct OpenAlSink::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    std::array<ALuint, BufferCount> buffers{};
    std::vector<ALuint> free;
    int queued = 0;
    std::vector<size_t> waiting; // the stereo frames of each block queued, oldest first
    double meanBlock = 0;        // the recent blocks' mean length in stereo frames
    // How much the device takes from the source at once, in the stream's frames: the source's offset moves in
    // steps of it, so what is still ahead reads up to that much more just before a step.
    size_t devicePeriod = 0;
    // The last blocks written while the device was starting, oldest first: what it plays first once it runs.
    std::array<std::vector<float>, PrimeBlocks> held;
    size_t heldCount = 0;
    bool playing = false;
    std::vector<int16_t> pcm;

    // Stops the source and takes back every buffer it holds, played or not (a source stopped, or never
    // started, lets go of its whole queue at once).
    void Flush() {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        free.assign(buffers.begin(), buffers.end());
        queued = 0;
        waiting.clear();
        playing = false;
    }

    ~Impl() {
        if (source) {
            alSourceStop(source);
            alDeleteSources(1, &source);
        }
        if (buffers[0]) alDeleteBuffers(BufferCount, buffers.data());
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

namespace {
#ifdef __EMSCRIPTEN__
ALCdevice* OpenDevice() {
    return alcOpenDevice(nullptr);
}
#else
// While the device is looked for, the libraries under OpenAL (ALSA among them) write their own lines to
// stderr for each backend they try: without a device a dozen lines of chatter would stand for the one line
// the game logs. They are sent nowhere for that call alone.
ALCdevice* OpenDevice() {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY);
    if (saved >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    ALCdevice* device = alcOpenDevice(nullptr);
    std::fflush(stderr);
    if (saved >= 0 && nowhere >= 0) dup2(saved, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
    if (saved >= 0) close(saved);
    return device;
}
#endif

// What the device does with a block written now; on the desktop it always plays it.
enum class DeviceState { Silent, Starting, Playing };
DeviceState Device() {
#ifdef __EMSCRIPTEN__
    const int state = tarnfield_audio_device_state();
    return state == 0 ? DeviceState::Silent : state == 1 ? DeviceState::Starting : DeviceState::Playing;
#else
    return DeviceState::Playing;
#endif
}
} // namespace

std::unique_ptr<OpenAlSink> OpenAlSink::Open(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->device = OpenDevice();
    if (!impl->device) {
        error = "no device could be opened";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FREQUENCY, SampleRate, 0};
    impl->context = alcCreateContext(impl->device, attributes);
    // A device that refuses the mixer's rate gets the stream at its own: OpenAL converts the buffers.
    if (!impl->context) impl->context = alcCreateContext(impl->device, nullptr);
    if (!impl->context || !alcMakeContextCurrent(impl->context)) {
        error = "the device gave no context";
        return nullptr;
    }
    alGetError();
    alGenSources(1, &impl->source);
    alGenBuffers(BufferCount, impl->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        error = "the device gave no source or buffers";
        return nullptr;
    }
    // The stream is already mixed and panned: the source plays it as it is, at the listener, unscaled.
    alSourcei(impl->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(impl->source, AL_POSITION, 0, 0, 0);
    alSourcef(impl->source, AL_GAIN, 1.0f);
    impl->free.assign(impl->buffers.begin(), impl->buffers.end());
    ALCint refresh = 0; // the device's updates a second (emscripten's does not say: it follows the clock)
    alcGetIntegerv(impl->device, ALC_REFRESH, 1, &refresh);
    alcGetError(impl->device);
    if (refresh > 0) impl->devicePeriod = static_cast<size_t>(SampleRate / refresh);
#ifdef __EMSCRIPTEN__
    tarnfield_audio_attach();
#endif
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenAlSink>(new OpenAlSink(std::move(impl), name ? name : "the default device"));
}

OpenAlSink::OpenAlSink(std::unique_ptr<Impl> impl, std::string deviceName)
    : _impl(std::move(impl)), _deviceName(std::move(deviceName)) {}

OpenAlSink::~OpenAlSink() = default;

int OpenAlSink::Queued() const {
    return _impl->queued;
}

void OpenAlSink::Write(std::span<const float> stereo) {
    Impl& a = *_impl;
    switch (Device()) {
    case DeviceState::Silent:
        // A device that does not play now (a page before the user's first touch, or hidden) is given
        // nothing, and what it holds is let go: queued, it would come out stale once the device plays.
        if (a.queued > 0) a.Flush();
        a.heldCount = 0;
        return;
    case DeviceState::Starting: {
        // Its clock stands still until it runs, so nothing queued would move: the last blocks are held
        // instead, and the sound of the touch that started it (mixed in these frames) comes out first.
        if (a.queued > 0) a.Flush();
        if (a.heldCount == a.held.size()) {
            std::rotate(a.held.begin(), a.held.begin() + 1, a.held.end());
            --a.heldCount;
        }
        a.held[a.heldCount++].assign(stereo.begin(), stereo.end());
        return;
    }
    case DeviceState::Playing:
        break;
    }
    for (size_t i = 0; i < a.heldCount; ++i)
        Queue(a.held[i]);
    a.heldCount = 0;
    Queue(stereo);
}

void OpenAlSink::Queue(std::span<const float> stereo) {
    Impl& a = *_impl;
    // Only a playing source frees what it has played. One that has not started counts what is queued as
    // processed too: freed then, the blocks being primed would never add up to a start.
    size_t ahead = 0; // stereo frames queued and not yet played
    if (a.playing) {
#ifdef __EMSCRIPTEN__
        // Emscripten's OpenAL moves a source on to the present only when it is asked its offset (or given a
        // buffer): asked first, the state and the count below are of now, not of the last block.
        ALfloat seconds = 0;
        alGetSourcef(a.source, AL_SEC_OFFSET, &seconds);
#endif
        // The state before the count: a source that has stopped has played all it held, so a count read
        // after it misses none.
        ALint state = AL_STOPPED;
        alGetSourcei(a.source, AL_SOURCE_STATE, &state);
        ALint processed = 0;
        alGetSourcei(a.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint done = 0;
            alSourceUnqueueBuffers(a.source, 1, &done);
            a.free.push_back(done);
            --a.queued;
            if (!a.waiting.empty()) a.waiting.erase(a.waiting.begin());
        }
        // Ran dry (a stall, the window in the background): everything queued was played and is free now;
        // it starts again once primed.
        if (state != AL_PLAYING) {
            a.playing = false;
            ++_underruns;
        } else {
            // The offset is from the start of the oldest block still queued.
            ALint offset = 0;
            alGetSourcei(a.source, AL_SAMPLE_OFFSET, &offset);
            for (const size_t frames : a.waiting)
                ahead += frames;
            ahead -= std::min(ahead, static_cast<size_t>(std::max(offset, 0)));
        }
    }
    size_t frames = stereo.size() / 2;
    if (frames == 0) return;
    // The first block of a start (or of a restart after running dry) keeps no more than a frame's worth, its
    // end: after a stall the frame that ends it is long, and its head, the sound of the stall, would only put
    // everything after it that much later for good (or be dropped bit by bit later on).
    if (!a.playing && a.queued == 0 && a.meanBlock > 0 && static_cast<double>(frames) > a.meanBlock) {
        const size_t keep = static_cast<size_t>(std::ceil(a.meanBlock));
        stereo = stereo.subspan((frames - keep) * 2);
        a.meanBlock += (static_cast<double>(frames) - a.meanBlock) * 0.1;
        frames = keep;
    } else {
        a.meanBlock = a.meanBlock > 0 ? a.meanBlock + (static_cast<double>(frames) - a.meanBlock) * 0.1
                                      : static_cast<double>(frames);
    }
    // Two frames are two of the recent mean, or the last two as long as they were (the blocks just primed
    // never count as too many), and the device's step on top.
    const size_t lastTwo =
        a.waiting.size() >= 2 ? a.waiting[a.waiting.size() - 1] + a.waiting[a.waiting.size() - 2] : 0;
    const double limit = std::max(MaximumAheadFrames * a.meanBlock, static_cast<double>(lastTwo)) +
                         static_cast<double>(a.devicePeriod);
    if (a.free.empty() || static_cast<double>(ahead) > limit) {
        ++_dropped;
        return;
    }

    a.pcm.resize(stereo.size() & ~size_t{1});
    for (size_t i = 0; i < a.pcm.size(); ++i)
        a.pcm[i] = WavWriter::ToPcm16(stereo[i]);
    const ALuint buffer = a.free.back();
    a.free.pop_back();
    alBufferData(buffer, AL_FORMAT_STEREO16, a.pcm.data(),
                 static_cast<ALsizei>(a.pcm.size() * sizeof(int16_t)), SampleRate);
    alSourceQueueBuffers(a.source, 1, &buffer);
    ++a.queued;
    a.waiting.push_back(frames);
    if (!a.playing && a.queued >= PrimeBlocks) {
        alSourcePlay(a.source);
        a.playing = true;
    }
}

} // namespace Engine::Audio
