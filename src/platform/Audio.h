#pragma once
// Sound as the game sees it: clips synthesised from their description in content, audio
// channels on objects, and the master volume. Without a sound device (headless, CI) every
// channel keeps its state (playing, volume, looping, restarts) so tests can read it.

#include "platform/AudioDevice.h"
#include "platform/ClipBaker.h"
#include "platform/Component.h"
#include "platform/Describe.h"

#include <map>
#include <memory>
#include <string>

class Engine;

// A handle to a synthesised clip. In content a clip is its synth description (an object, see
// platform/Synth.h); equal descriptions share one clip. Read by an engine without an audio
// system (a bare test engine), the description is checked but nothing is synthesised: the
// handle is not valid() and a channel playing it stays silent and stopped.
struct AudioClip {
    int id = -1;
    bool loops = false;  // rendered as an exact loop, so it repeats without a click
    std::shared_ptr<const Json> description;
    bool valid() const { return id >= 0; }
};

template <> const FieldType& fieldType<AudioClip>();

// The program's sound: owns the device and the clips. While it exists, engine.audio is it.
class AudioSystem {
public:
    // `opening`: see AudioDevice; the windowed game opens the device behind its first frames.
    AudioSystem(Engine& engine, bool headless, AudioDevice::Opening opening = AudioDevice::Opening::now);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The clip of a synth description. The description is checked at once (std::runtime_error
    // when it cannot be read); the samples are made away from the frames (platform/ClipBaker.h),
    // so that loading a scene does not wait for its music. A one-shot played before its
    // samples are made is made at once, so it sounds on time; a loop starts when it is ready.
    AudioClip clip(const Json& description);
    // Gives every clip asked for so far its samples, making here those not made yet, and waits
    // for a device still opening.
    void waitForClips();

    // When the sound device was found open or missing (AudioDevice::answeredAt).
    std::optional<std::chrono::steady_clock::time_point> deviceAnsweredAt() const { return device_.answeredAt(); }
    // Bytes of sample data the device holds (AudioDevice::sampleBytes); 0 without a device.
    std::size_t sampleBytes() const { return device_.sampleBytes(); }
    float masterVolume() const { return device_.masterVolume(); }
    void setMasterVolume(float volume) { device_.setMasterVolume(volume); }

    // Real seconds of the frame: audio does not follow the time scale. Hands the clips made
    // since the last frame to the device.
    void advance(float realSeconds);

private:
    friend class AudioSource;  // plays on the device's channels
    // Gives the clip its samples now, making them here if they are not made yet.
    void makeReady(int clip);

    Engine& engine_;
    AudioDevice device_;
    std::map<std::string, AudioClip> clips_;  // by the description's text
    ClipBaker baker_;  // clip ids are the baker's indices; stops before the device closes
};

// One audio channel on an object. The fields apply at the next Play; setVolume applies at once.
class AudioSource final : public Component {
public:
    AudioClip clip;
    float volume = 1;  // 0..1
    float pitch = 1;   // 1 plays the clip unchanged
    bool loop = false;

    static void describe(Describe<AudioSource>& d);
    void Play();  // from the start, also when already playing
    void Stop();
    bool isPlaying() const;
    void setVolume(float v);
    int restarts() const;  // how many times Play was called on the current channel
    ~AudioSource() override;

private:
    // The channel for `clip`, made when first needed; null without an audio system or a clip.
    AudioDevice* channel();
    void release();

    AudioSystem* system_ = nullptr;  // the system the channel belongs to
    int channelClip_ = -1;
    ChannelId channel_{};
};
