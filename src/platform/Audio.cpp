/*
 * Turns synth descriptions into shared clips and lets objects play them. A description gets one id
 * that holds in both the device and the baker; the baker makes the samples, and advance or
 * makeReady moves them into the device. An AudioSource ties one device channel to one clip and one
 * audio system, and gives it up when either changes. Sources compare engine.audio with the system
 * they remember before touching their channel.
 */
#include "platform/Audio.h"

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/Synth.h"

#include <stdexcept>
#include <utility>

AudioSystem::AudioSystem(Engine& engine, bool headless, AudioDevice::Opening opening)
    : engine_(engine), device_(headless, opening), baker_(AudioDevice::sampleRate) {
    engine_.audio = this;
}

AudioSystem::~AudioSystem() {
    // A system registered later keeps its place: only this one's own entry is cleared.
    if (engine_.audio == this) engine_.audio = nullptr;
}

AudioClip AudioSystem::clip(const Json& description) {
    std::string key = description.dump();  // object keys are sorted, so equal descriptions match
    auto it = clips_.find(key);
    if (it != clips_.end()) return it->second;

    // Read before an id is handed out, so a bad description throws while device and baker still
    // count alike.
    ClipRecipe recipe = readClipRecipe(description, "clip");
    AudioClip c;
    c.loops = recipe.loopBeats > 0;
    c.id = int(device_.addClip());
    if (baker_.add(std::move(recipe)) != c.id) throw std::logic_error("audio: clip ids out of step");
    c.description = std::make_shared<const Json>(description);
    return clips_[std::move(key)] = c;
}

void AudioSystem::waitForClips() {
    for (const auto& [key, c] : clips_) makeReady(c.id);
    device_.waitUntilOpen();
}

void AudioSystem::makeReady(int clip) {
    if (!device_.isFilled(ClipId(clip))) device_.fill(ClipId(clip), baker_.take(clip));
}

void AudioSystem::advance(float realSeconds) {
    baker_.step();
    // The device refuses a second fill, so a clip that makeReady already took must not come up
    // here again.
    for (auto& [clip, samples] : baker_.takeFinished()) device_.fill(ClipId(clip), std::move(samples));
    device_.advance(realSeconds);
}

template <> struct FieldCodec<AudioClip> {
    static void read(const Json& j, AudioClip& v, const LoadContext& ctx, const std::string& f);
    static Json write(const AudioClip& v) { return v.description ? *v.description : Json(); }
};
template <> const FieldType& fieldType<AudioClip>() { return codecFieldType<AudioClip>(); }

void FieldCodec<AudioClip>::read(const Json& j, AudioClip& v, const LoadContext& ctx, const std::string& f) {
    if (!j.is_object()) ctx.fail(f, "expects a synth description (an object)");
    try {
        if (ctx.engine && ctx.engine->audio) {
            v = ctx.engine->audio->clip(j);
            return;
        }
        v = AudioClip{};
        v.loops = readClipRecipe(j, "clip").loopBeats > 0;
        v.description = std::make_shared<const Json>(j);
    } catch (const std::runtime_error& e) {
        ctx.fail(f, e.what());
    }
}

// ---- AudioSource ----

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .method("Play", &AudioSource::Play)
        .method("Stop", &AudioSource::Stop)
        .method("setVolume", &AudioSource::setVolume);
}

AudioDevice* AudioSource::channel() {
    AudioSystem* system = engine().audio;
    // With a channel made for clip 2 and the field now 5, the old channel is removed, which also
    // silences it, and a new one is added below. Its restart count begins again at 0.
    if (system != system_ || clip.id != channelClip_) release();
    if (!system || !clip.valid()) return nullptr;
    if (!system_) {
        system_ = system;
        channelClip_ = clip.id;
        channel_ = system->device_.addChannel(ClipId(clip.id));
    }
    return &system_->device_;
}

void AudioSource::release() {
    // A system that is gone took its channels with it.
    if (system_ && engine().audio == system_) system_->device_.removeChannel(channel_);
    system_ = nullptr;
    channelClip_ = -1;
}

void AudioSource::Play() {
    AudioDevice* device = channel();
    if (!device) return;
    device->setLooping(channel_, loop);
    device->setPitch(channel_, pitch);
    device->setVolume(channel_, volume);
    // A one-shot gets its samples before play, so it need not wait for the baker. A loop may stay
    // waiting until advance fills its clip.
    if (!loop) system_->makeReady(clip.id);
    device->play(channel_);
}

void AudioSource::Stop() {
    if (AudioDevice* device = channel()) device->stop(channel_);
}

bool AudioSource::isPlaying() const {
    // Asks about the channel as it stands; unlike Stop, it never makes or replaces one.
    return system_ && engine().audio == system_ && system_->device_.isPlaying(channel_);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (AudioDevice* device = channel()) device->setVolume(channel_, volume);
}

int AudioSource::restarts() const {
    return system_ && engine().audio == system_ ? system_->device_.restarts(channel_) : 0;
}

// A source that never had a channel returns from release without asking for the engine.
AudioSource::~AudioSource() { release(); }
