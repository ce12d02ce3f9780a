#include "Engine/Audio/OpenAlSink.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "Engine/Audio/AudioBuffer.h"
#include "Engine/Audio/WavWriter.h"

namespace Engine::Audio {

struct OpenAlSink::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    std::array<ALuint, BufferCount> buffers{};
    std::vector<ALuint> free;
    int queued = 0;
    bool playing = false;
    std::vector<int16_t> pcm;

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
// While the device is looked for, the libraries under OpenAL (ALSA among them) write their own lines to
// stderr for each backend they try: without a device a dozen lines of chatter would stand for the one line
// the game logs. They are sent nowhere for that call alone.
ALCdevice* OpenQuietly() {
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
} // namespace

std::unique_ptr<OpenAlSink> OpenAlSink::Open(std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->device = OpenQuietly();
    if (!impl->device) {
        error = "no device could be opened";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FREQUENCY, SampleRate, 0};
    impl->context = alcCreateContext(impl->device, attributes);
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
    const ALCchar* name = alcGetString(impl->device, ALC_DEVICE_SPECIFIER);
    return std::unique_ptr<OpenAlSink>(new OpenAlSink(std::move(impl), name ? name : "the default device"));
}

OpenAlSink::OpenAlSink(std::unique_ptr<Impl> impl, std::string deviceName)
    : _impl(std::move(impl)), _deviceName(std::move(deviceName)) {}

OpenAlSink::~OpenAlSink() = default;

void OpenAlSink::Write(std::span<const float> stereo) {
    Impl& a = *_impl;
    // Only a playing source frees what it has played. One that has not started counts what is queued as
    // processed too: freed then, the blocks being primed would never add up to a start.
    if (a.playing) {
        ALint processed = 0;
        alGetSourcei(a.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint done = 0;
            alSourceUnqueueBuffers(a.source, 1, &done);
            a.free.push_back(done);
            --a.queued;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(a.source, AL_SOURCE_STATE, &state);
        // Ran dry (a stall, the window in the background): everything queued was played and is free now;
        // it starts again once primed.
        if (state != AL_PLAYING) a.playing = false;
    }
    if (stereo.size() < 2 || a.free.empty() || a.queued >= MaximumQueued) return;

    a.pcm.resize(stereo.size() & ~size_t{1});
    for (size_t i = 0; i < a.pcm.size(); ++i)
        a.pcm[i] = WavWriter::ToPcm16(stereo[i]);
    const ALuint buffer = a.free.back();
    a.free.pop_back();
    alBufferData(buffer, AL_FORMAT_STEREO16, a.pcm.data(),
                 static_cast<ALsizei>(a.pcm.size() * sizeof(int16_t)), SampleRate);
    alSourceQueueBuffers(a.source, 1, &buffer);
    ++a.queued;
    if (!a.playing && a.queued >= PrimeBlocks) {
        alSourcePlay(a.source);
        a.playing = true;
    }
}

} // namespace Engine::Audio
