#pragma once
// The sound output: clips (sample data) played on channels (one per sound of the table, each
// keeping its own volume, pitch and looping across plays). Windowed, it plays through SDL_mixer;
// headless, or when no sound device can be opened, there is no device at all and the channels
// only keep their state, with playback timed by advance().
//
// Opening a device takes from a few milliseconds to over a hundred (SDL tries its drivers in
// turn, and a machine without a sound card answers slowly), so the windowed game opens it on a
// worker while its first frames are made and shown. Until the worker has answered, the device
// is "opening": everything works as usual, clips keep their samples as they came, and a channel
// played meanwhile waits and starts the moment the device is open (or, when there is none, is
// timed as without one). No sound asked for is lost, and nothing waits for the device but
// waitUntilOpen() and quitting.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

struct Mix_Chunk;

enum class ClipId : int {};
enum class ChannelId : int {};

class AudioDevice {
public:
    // The rate of the samples handed to addClip, in samples per second.
    static constexpr int sampleRate = 44100;

    // How the device is opened: at once, or on a worker (the browser build has no threads: it
    // opens at once whatever is asked).
    enum class Opening { now, behind };
    // Opens SDL audio and the mixer; false, with SDL audio closed again, when there is no
    // device to play on.
    static bool openSystemDevice();

    // `open` opens the device in place of openSystemDevice (tests hold a worker back with it);
    // without one, a worker that finds no device answers first and closes SDL audio after.
    explicit AudioDevice(bool headless, Opening opening = Opening::now, std::function<bool()> open = nullptr);
    // Waits for a worker still opening the device (or closing SDL audio), then closes it.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Mono samples as interleaved 16-bit ones, the same on every channel: SDL's conversion to the
    // format the game asks for (to within one step), in one pass into a buffer of the final size.
    static std::vector<std::uint8_t> toS16(const std::vector<float>& mono, int channels);

    // False when headless, while the device is opening, or when it could not be opened.
    bool hasDevice() const { return open_; }
    // True from an opening behind until the first call that sees the worker's answer.
    bool opening() const { return opener_ != nullptr; }
    // When the device was found open or missing (by the worker, or here); unset while opening
    // and when headless.
    std::optional<std::chrono::steady_clock::time_point> answeredAt() const { return answeredAt_; }
    // Waits until the device is open or known to be missing, starts the channels that waited
    // for it and converts every clip filled meanwhile. Returns at once when it is not opening.
    void waitUntilOpen();

    // A clip whose samples come later, from fill(). Its channels can be made and played at
    // once: a channel played before then is playing, and starts sounding when the samples come.
    ClipId addClip();
    // Mono samples in -1..1 at sampleRate, converted to the device's format once. Not empty.
    // Taken by value: while the device opens they are kept as they are, not copied.
    void fill(ClipId clip, std::vector<float> samples);
    bool isFilled(ClipId clip) const;
    // A stopped channel for the clip, at volume 1, pitch 1, not looping.
    ChannelId addChannel(ClipId clip);
    void removeChannel(ChannelId channel);

    // Starts the clip from its beginning, also when it is already playing.
    void play(ChannelId channel);
    void stop(ChannelId channel);
    bool isPlaying(ChannelId channel) const;
    // How many times play() was called on the channel.
    int restarts(ChannelId channel) const;

    // 0..1 (clamped); applies at once, also to a playing channel, and never starts one.
    void setVolume(ChannelId channel, float volume);
    float volume(ChannelId channel) const;
    // Looping and pitch take effect at the next play().
    void setLooping(ChannelId channel, bool looping);
    bool looping(ChannelId channel) const;
    // Playback speed and pitch together: 2 plays an octave higher in half the time. Above 0.
    void setPitch(ChannelId channel, float pitch);
    float pitch(ChannelId channel) const;

    // Scales every channel; 0..1 (clamped).
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    // Real seconds since the last call; ends finished one-shots when there is no device. Takes
    // the device once its worker is done (never waiting for it) and converts at most one clip
    // filled while it was opening (a frame does not pay for them all).
    void advance(float realSeconds);

    // Bytes of sample data held (allocated, not only used) in the device's format: every clip,
    // and one copy per pitch other than 1 that a channel of the clip last played it at
    // (channels share such copies). 0 without a device.
    std::size_t sampleBytes() const;

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    // The clip resampled for a pitch other than 1.
    struct Pitched {
        float pitch = 1;
        std::vector<std::uint8_t> data;
        Chunk chunk;  // plays `data`
    };
    struct Clip {
        bool filled = false;
        long frames = 0;                  // length at sampleRate
        std::vector<float> waiting;       // filled while the device was opening: not converted yet
        std::vector<std::uint8_t> data;  // in the device's format; empty without a device
        Chunk chunk;                      // plays `data`
        // Made at the first play at a pitch; kept while a channel of the clip last started at it.
        std::vector<Pitched> pitched;
    };
    struct Channel {
        ClipId clip{};
        float volume = 1;
        float pitch = 1;
        bool looping = false;
        int restarts = 0;
        bool waiting = false;  // played before its clip was filled or the device was open
        // Without a device: the playback being timed.
        bool playing = false;
        bool playingLooped = false;
        double secondsLeft = 0;
        float startedAt = 1;  // the pitch of the last start: the copy it may still be playing
    };

    // The worker opening the device; `answered` is set when `opened` holds its answer. After a
    // failed open it may go on closing SDL audio, which can take a tenth of a second: nothing
    // waits for that but quitting.
    struct Opener {
        std::atomic<bool> answered{false};
        bool opened = false;
        std::chrono::steady_clock::time_point answeredAt;
        std::thread thread;
    };

    // Takes the device from a worker that is done (or, with `wait`, once it is), then starts
    // the channels that waited for it.
    void settle(bool wait);
    void takeDevice();
    // The clip's samples in the device's format, and the chunk that plays them.
    void load(Clip& clip, const std::vector<float>& samples);
    // Converts samples kept while the device was opening.
    void convertWaiting(Clip& clip);
    Channel& channel(ChannelId id);
    const Channel& channel(ChannelId id) const;
    void applyVolume(int index);
    Mix_Chunk* chunkToPlay(const Channel& ch);
    // Frees the pitched copies of a clip that no channel last started at.
    void dropUnusedCopies(ClipId clip);
    void start(int index);
    std::vector<std::uint8_t> convert(const std::uint8_t* data, long bytes, std::uint16_t fromFormat,
                                      int fromChannels, int fromRate) const;

    std::unique_ptr<Opener> opener_;  // while the device is opening
    std::thread closing_;             // a worker closing SDL audio after a failed open
    std::optional<std::chrono::steady_clock::time_point> answeredAt_;
    bool open_ = false;
    int deviceRate_ = 0;
    std::uint16_t deviceFormat_ = 0;
    int deviceChannels_ = 0;
    int mixerChannels_ = 0;
    float master_ = 1;
    std::vector<Clip> clips_;
    std::vector<std::optional<Channel>> channels_;  // the index is the mixer channel
};
