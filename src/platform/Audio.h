#pragma once
// Sound as the game sees it: clips synthesised from their description in content, audio
// channels on objects, and the master volume. Without a sound device (headless, CI) every
// channel keeps its state (playing, volume, looping, restarts) so tests can read it.

#include "platform/Component.h"
#include "platform/Fields.h"

#include <memory>
#include <string>

// A handle to a synthesised clip. In content a clip is its synth description (an object);
// equal descriptions share one clip.
struct AudioClip {
    int id = -1;
    float seconds = 0;
    bool valid() const { return id >= 0; }
};

template <> struct FieldCodec<AudioClip> {
    static void read(const Json& j, AudioClip& v, const LoadContext& ctx, const std::string& f);
    static Json write(const AudioClip& v) { return v.id; }
};

class AudioSystem;

// One audio channel on an object.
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
    int restarts() const;  // how many times Play was called
    ~AudioSource() override;

private:
    void ensureChannel();
    int channel_ = -1;
};
