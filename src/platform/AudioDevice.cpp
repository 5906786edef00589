/*
 * Plays clips on SDL_mixer channels, or keeps the same channel state by arithmetic when there is
 * no device. The device opens at once or on a worker thread; until settle takes over the worker's
 * answer, filled samples and started channels are marked waiting. Samples arrive as mono floats,
 * are converted to the device's format, and are resampled once more for each pitch other than 1. A
 * channel's index is also its mixer channel number. Chunks only point into the sample buffers, so
 * a buffer must outlive its chunk.
 */
#include "platform/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr int kMixerChannels = 64;  // grown when a table needs more
// Sample frames mixed at a time: more delays every sound, fewer risks gaps.
constexpr int kBufferFrames = 1024;

// While the sound device opens, its drivers' own diagnostics (a machine without a sound card
// makes ALSA print a dozen lines) are dropped: the game says it in one line of its own.
class QuietStderr {
public:
    QuietStderr() {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
        // Text buffered before the switch still belongs on the real stderr; the destructor flushes
        // again so that text from the quiet time goes to the null device.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        // Without a saved descriptor there would be no way back, so stderr is then left as it is.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#endif
    }
    ~QuietStderr() {
#if defined(__unix__) && !defined(__EMSCRIPTEN__)
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
#endif
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

// Frees the chunk but not its samples: a chunk from Mix_QuickLoad_RAW borrows them from the vector
// beside it.
void AudioDevice::ChunkDeleter::operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }

namespace {

enum class Opened { yes, audioOnly, no };  // audioOnly: SDL audio started, the mixer did not

// The redirection ends when this returns, so the callers' own line about a missing device is
// printed on the real stderr.
Opened openSdlAudio() {
    QuietStderr quiet;  // process-wide: another thread's lines in these milliseconds go too
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Opened::no;
    if (Mix_OpenAudio(AudioDevice::sampleRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) return Opened::audioOnly;
    return Opened::yes;
}

void sayNoDevice() { std::fprintf(stderr, "inkroll: no sound device found; the game runs without sound\n"); }

}  // namespace

bool AudioDevice::openSystemDevice() {
    const Opened opened = openSdlAudio();
    // SDL audio did start here, so it needs its matching quit; after a plain no there is nothing
    // to undo.
    if (opened == Opened::audioOnly) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (opened != Opened::yes) sayNoDevice();
    return opened == Opened::yes;
}

// Headless leaves open_ false and opener_ empty, the state in which channels are only counted
// down. A given `open` replaces the system's opening, both here and on the worker.
AudioDevice::AudioDevice(bool headless, Opening opening, std::function<bool()> open) {
    if (headless) return;
#ifdef __EMSCRIPTEN__
    opening = Opening::now;
#endif
    const auto openHere = [&] {
        const bool opened = open ? open() : openSystemDevice();
        answeredAt_ = std::chrono::steady_clock::now();
        if (opened) takeDevice();
    };
    if (opening == Opening::now) {
        openHere();
        return;
    }
    opener_ = std::make_unique<Opener>();
    try {
        // The worker gets a plain pointer to the Opener and its own copy of `open`, since the
        // constructor's arguments are gone by the time it runs.
        opener_->thread = std::thread([opener = opener_.get(), open] {
            if (open) {
                opener->opened = open();
                opener->answeredAt = std::chrono::steady_clock::now();
                opener->answered.store(true, std::memory_order_release);
                return;
            }
            const Opened opened = openSdlAudio();
            if (opened != Opened::yes) sayNoDevice();
            opener->opened = opened == Opened::yes;
            opener->answeredAt = std::chrono::steady_clock::now();
            // The release store publishes opened and answeredAt to the acquire load in settle. It
            // must be the worker's last use of the Opener, because settle may destroy it right
            // afterwards while the worker is still closing SDL audio.
            opener->answered.store(true, std::memory_order_release);
            // Closing a driver that found nothing may wait for its own threads (ALSA's device
            // watcher sleeps in tenths of a second): done after the answer, so nothing waits.
            if (opened == Opened::audioOnly) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        });
    } catch (const std::system_error&) {  // no thread to spare: open it here
        // A non-null opener_ means "still opening" to play and fill, so it must go before the
        // device is opened here.
        opener_.reset();
        openHere();
    }
}

void AudioDevice::takeDevice() {
    // The device may differ from what was asked for; later conversions use these actual values.
    Mix_QuerySpec(&deviceRate_, &deviceFormat_, &deviceChannels_);
    mixerChannels_ = Mix_AllocateChannels(std::max(kMixerChannels, int(channels_.size())));
    // Set before the loop, because applyVolume does nothing while open_ is false. Channels added
    // during the opening get their volumes on the mixer here.
    open_ = true;
    for (int i = 0; i < int(channels_.size()); ++i) {
        if (channels_[i]) applyVolume(i);
    }
}

// Takes over the worker's answer, once. Without `wait` it returns at once if there is no answer
// yet; with it, the thread is joined first.
void AudioDevice::settle(bool wait) {
    if (!opener_ || (!wait && !opener_->answered.load(std::memory_order_acquire))) return;
    if (wait) opener_->thread.join();
    const bool opened = opener_->opened;
    answeredAt_ = opener_->answeredAt;
    // After its answer the worker only returns, or closes SDL audio: a frame never waits for that.
    if (opener_->thread.joinable()) {
        // The failed worker's thread is kept in closing_ and joined by the destructor, as a
        // std::thread destroyed while joinable ends the program.
        if (opened) opener_->thread.join();
        else closing_ = std::move(opener_->thread);
    }
    opener_.reset();
    if (opened) takeDevice();
    for (Clip& clip : clips_) {
        if (!open_) clip.waiting = {};  // no device: nothing to convert, ever
    }
    for (int i = 0; i < int(channels_.size()); ++i) {
        // Starts what was played during the opening. A channel whose clip has no samples yet stays
        // waiting, and fill starts it.
        if (channels_[i] && channels_[i]->waiting && clips_[int(channels_[i]->clip)].filled) start(i);
    }
}

void AudioDevice::waitUntilOpen() {
    settle(true);
    // Converts every clip now, where advance would take one per frame.
    for (Clip& clip : clips_) convertWaiting(clip);
}

// Repeats each mono sample for every channel: 3 samples for 2 channels give 12 bytes. A sample of
// 1.5 is clamped to 1 and becomes 32767, and -1 becomes -32767.
std::vector<std::uint8_t> AudioDevice::toS16(const std::vector<float>& mono, int channels) {
    std::vector<std::uint8_t> out(mono.size() * std::size_t(channels) * sizeof(Sint16));
    auto* to = reinterpret_cast<Sint16*>(out.data());
    for (const float sample : mono) {
        // As SDL's vector path converts: clamped to -1..1, scaled by 32767, rounded.
        const auto value = Sint16(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
        for (int c = 0; c < channels; ++c) *to++ = value;
    }
    return out;
}

void AudioDevice::load(Clip& clip, const std::vector<float>& samples) {
    // SDL's general conversion passes through a buffer twice the clip's size; the format the
    // game asks for, which devices give, needs none.
    if (deviceFormat_ == AUDIO_S16SYS && deviceRate_ == sampleRate && deviceChannels_ > 0)
        clip.data = toS16(samples, deviceChannels_);
    else
        clip.data = convert(reinterpret_cast<const std::uint8_t*>(samples.data()), long(samples.size() * sizeof(float)),
                            AUDIO_F32SYS, 1, sampleRate);
    clip.chunk.reset(Mix_QuickLoad_RAW(clip.data.data(), Uint32(clip.data.size())));
    if (!clip.chunk) throw std::runtime_error(std::string("audio: cannot load a clip: ") + Mix_GetError());
}

void AudioDevice::convertWaiting(Clip& clip) {
    // Does nothing for a clip already converted, not yet filled, or without a device, so callers
    // need not check.
    if (!open_ || clip.waiting.empty()) return;
    load(clip, clip.waiting);
    clip.waiting = {};
}

AudioDevice::~AudioDevice() {
    if (opener_) {
        // Quitting while the device opens: wait for the worker, and close what it opened.
        opener_->thread.join();
        // takeDevice is skipped, as nothing will play; open_ alone makes the closing below run.
        open_ = opener_->opened;
        opener_.reset();
    }
    if (closing_.joinable()) closing_.join();
    if (!open_) return;
    Mix_HaltChannel(-1);
    channels_.clear();  // chunks go before the mixer closes
    clips_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::vector<std::uint8_t> AudioDevice::convert(const std::uint8_t* data, long bytes, std::uint16_t fromFormat,
                                               int fromChannels, int fromRate) const {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, fromFormat, Uint8(fromChannels), fromRate, deviceFormat_, Uint8(deviceChannels_),
                          deviceRate_) < 0)
        throw std::runtime_error(std::string("audio: cannot convert a clip: ") + SDL_GetError());
    // SDL converts in place, so the buffer must hold the input times len_mult, the largest size
    // any step reaches.
    std::vector<std::uint8_t> buffer(std::size_t(bytes) * std::max(1, cvt.len_mult));
    std::memcpy(buffer.data(), data, std::size_t(bytes));
    if (cvt.needed) {
        cvt.buf = buffer.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) < 0)
            throw std::runtime_error(std::string("audio: cannot convert a clip: ") + SDL_GetError());
        buffer.resize(std::size_t(cvt.len_cvt));
        // The conversion needs room for its widest step (mono floats made stereo take twice their
        // size before they become 16-bit); the clip keeps only what it plays.
        buffer.shrink_to_fit();
    }
    return buffer;
}

// The id is the index. Clips are only appended until the destructor clears them, so an id stays
// good for the device's life.
ClipId AudioDevice::addClip() {
    clips_.emplace_back();
    return ClipId(int(clips_.size()) - 1);
}

// Each clip is filled once, and never with nothing. `filled` means the samples were handed over,
// not that they are converted. Without a device the samples are dropped and only their count is
// kept, for timing.
void AudioDevice::fill(ClipId id, std::vector<float> samples) {
    if (int(id) < 0 || int(id) >= int(clips_.size())) throw std::out_of_range("audio: no clip " + std::to_string(int(id)));
    if (samples.empty()) throw std::invalid_argument("audio: a clip needs at least one sample");
    Clip& clip = clips_[int(id)];
    if (clip.filled) throw std::logic_error("audio: clip " + std::to_string(int(id)) + " is filled already");
    clip.frames = long(samples.size());
    clip.filled = true;
    if (opener_) {
        clip.waiting = std::move(samples);  // converted once the device's format is known
        return;                  // its channels wait for the device
    }
    if (open_) load(clip, samples);
    // Channels told to play before the samples came start now, from the beginning.
    for (int i = 0; i < int(channels_.size()); ++i) {
        if (channels_[i] && channels_[i]->clip == id && channels_[i]->waiting) start(i);
    }
}

bool AudioDevice::isFilled(ClipId id) const { return clips_.at(int(id)).filled; }

ChannelId AudioDevice::addChannel(ClipId clip) {
    if (int(clip) < 0 || int(clip) >= int(clips_.size()))
        throw std::out_of_range("audio: no clip " + std::to_string(int(clip)));
    // Takes the first empty slot before growing the table, so mixer channels are reused.
    auto free = std::find_if(channels_.begin(), channels_.end(), [](const auto& c) { return !c.has_value(); });
    int index = int(free - channels_.begin());
    if (free == channels_.end()) channels_.emplace_back();
    channels_[index].emplace().clip = clip;
    // The table grows by one slot at a time, so doubling is enough: index 64 with 64 mixer
    // channels makes 128.
    if (open_ && index >= mixerChannels_) mixerChannels_ = Mix_AllocateChannels(mixerChannels_ * 2);
    // A reused mixer channel still has the volume of its former owner.
    applyVolume(index);
    return ChannelId(index);
}

void AudioDevice::removeChannel(ChannelId id) {
    const ClipId clip = channel(id).clip;  // checks the id
    if (open_) Mix_HaltChannel(int(id));
    // The slot is emptied, not erased: erasing would shift later channels away from their mixer
    // numbers. The halt comes first, as the pitched copy it was playing may be freed next.
    channels_[int(id)].reset();
    dropUnusedCopies(clip);
}

AudioDevice::Channel& AudioDevice::channel(ChannelId id) {
    return const_cast<Channel&>(std::as_const(*this).channel(id));
}

const AudioDevice::Channel& AudioDevice::channel(ChannelId id) const {
    int index = int(id);
    // An id whose channel was removed throws like one out of range, until the slot is taken again.
    if (index < 0 || index >= int(channels_.size()) || !channels_[index])
        throw std::out_of_range("audio: no channel " + std::to_string(index));
    return *channels_[index];
}

// Needs a clip already converted, which start sees to. Pitched copies are cached per clip and
// matched by exact value, so a pitch that varies slightly makes a new copy each time.
Mix_Chunk* AudioDevice::chunkToPlay(const Channel& ch) {
    Clip& clip = clips_[int(ch.clip)];
    if (ch.pitch == 1) return clip.chunk.get();
    for (const Pitched& p : clip.pitched)
        if (p.pitch == ch.pitch) return p.chunk.get();
    // Resampling from a rate `pitch` times the device's plays it faster and higher.
    const int fromRate = std::max(1, int(std::lround(deviceRate_ * ch.pitch)));
    Pitched& p = clip.pitched.emplace_back();
    p.pitch = ch.pitch;
    p.data = convert(clip.data.data(), long(clip.data.size()), deviceFormat_, deviceChannels_, fromRate);
    p.chunk.reset(Mix_QuickLoad_RAW(p.data.data(), Uint32(p.data.size())));
    if (!p.chunk) throw std::runtime_error(std::string("audio: cannot load a clip: ") + Mix_GetError());
    return p.chunk.get();
}

// Keeps a pitched copy while some channel of the clip last started at that pitch, even if it has
// since stopped, so replaying it needs no new conversion.
void AudioDevice::dropUnusedCopies(ClipId id) {
    std::vector<Pitched>& copies = clips_[int(id)].pitched;
    copies.erase(std::remove_if(copies.begin(), copies.end(),
                                [&](const Pitched& p) {
                                    return std::none_of(channels_.begin(), channels_.end(), [&](const auto& ch) {
                                        return ch && ch->clip == id && ch->startedAt == p.pitch;
                                    });
                                }),
                 copies.end());
}

std::size_t AudioDevice::sampleBytes() const {
    std::size_t bytes = 0;
    for (const Clip& clip : clips_) {
        // Counts capacity, the memory really held. Samples still waiting for conversion are left
        // out.
        bytes += clip.data.capacity();
        for (const Pitched& p : clip.pitched) bytes += p.data.capacity();
    }
    return bytes;
}

void AudioDevice::play(ChannelId id) {
    Channel& ch = channel(id);
    ++ch.restarts;
    ch.playing = true;
    // Fixed for this run: a later setLooping waits for the next play.
    ch.playingLooped = ch.looping;
    // Waits for whichever is missing, samples or device; fill or settle then calls start.
    ch.waiting = !clips_[int(ch.clip)].filled || opener_;
    if (!ch.waiting) start(int(id));
}

void AudioDevice::start(int index) {
    Channel& ch = *channels_[index];
    ch.waiting = false;
    if (open_) {
        convertWaiting(clips_[int(ch.clip)]);
        Mix_HaltChannel(index);  // lets go of the copy it played, which may go now
        Mix_PlayChannel(index, chunkToPlay(ch), ch.playingLooped ? -1 : 0);
        const bool changed = ch.startedAt != ch.pitch;
        // Updated before the clean-up, which reads it: the old pitch's copy can then go and the
        // new one stays.
        ch.startedAt = ch.pitch;
        if (changed) dropUnusedCopies(ch.clip);
        return;
    }
    // A clip of 2 seconds at pitch 2 gets 1 second, which advance counts down.
    ch.secondsLeft = double(clips_[int(ch.clip)].frames) / sampleRate / ch.pitch;
}

void AudioDevice::stop(ChannelId id) {
    Channel& ch = channel(id);
    ch.playing = false;
    // Otherwise a fill or a device arriving later would start a channel that was stopped.
    ch.waiting = false;
    if (open_) Mix_HaltChannel(int(id));
}

bool AudioDevice::isPlaying(ChannelId id) const {
    const Channel& ch = channel(id);
    // A waiting channel counts as playing. With a device the mixer is asked, because `playing` is
    // not cleared when a sound ends there.
    if (ch.waiting) return true;
    return open_ ? Mix_Playing(int(id)) != 0 : ch.playing;
}

int AudioDevice::restarts(ChannelId id) const { return channel(id).restarts; }

void AudioDevice::setVolume(ChannelId id, float volume) {
    channel(id).volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume(int(id));
}

float AudioDevice::volume(ChannelId id) const { return channel(id).volume; }

void AudioDevice::setLooping(ChannelId id, bool looping) { channel(id).looping = looping; }

bool AudioDevice::looping(ChannelId id) const { return channel(id).looping; }

void AudioDevice::setPitch(ChannelId id, float pitch) {
    // Written as a negation so that NaN is refused too. The new pitch is heard at the next start.
    if (!(pitch > 0)) throw std::invalid_argument("audio: pitch must be above 0, not " + std::to_string(pitch));
    channel(id).pitch = pitch;
}

float AudioDevice::pitch(ChannelId id) const { return channel(id).pitch; }

void AudioDevice::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    // The mixer holds the product of both volumes, so each channel in use must be set again.
    for (int i = 0; i < int(channels_.size()); ++i) {
        if (channels_[i]) applyVolume(i);
    }
}

void AudioDevice::applyVolume(int index) {
    if (!open_) return;
    // Channel 0.5 and master 0.5 give 32 of the mixer's 128.
    Mix_Volume(index, int(std::lround(channels_[index]->volume * master_ * MIX_MAX_VOLUME)));
}

void AudioDevice::advance(float realSeconds) {
    settle(false);
    if (open_) {  // the mixer keeps its own time
        auto pending = std::find_if(clips_.begin(), clips_.end(), [](const Clip& c) { return !c.waiting.empty(); });
        // One clip per frame, so that many clips waiting together do not hold up a single frame. A
        // channel that needs its clip sooner converts it in start.
        if (pending != clips_.end()) convertWaiting(*pending);
        return;
    }
    for (auto& ch : channels_) {
        // Loops never run out, and a waiting channel has not begun. While the device is opening
        // every playing channel is waiting, so no time is lost.
        if (!ch || !ch->playing || ch->playingLooped || ch->waiting) continue;
        ch->secondsLeft -= realSeconds;
        if (ch->secondsLeft <= 0) ch->playing = false;
    }
}
