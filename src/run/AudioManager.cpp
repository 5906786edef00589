/*
 * Gives each sound row its own audio channel and passes play, volume and stop requests to it by
 * name. Awake checks the designer's rows, puts the table's rows in front of them, then adds an
 * AudioSource per row and stores its address there. Requests go through find and need that
 * address, so a row without a channel is silently skipped.
 */
#include "run/AudioManager.h"

#include "platform/Engine.h"

#include <cstdio>
#include <iterator>

void Sound::describe(Describe<Sound>& d) {
    d.field("name", &Sound::name)
        .field("clip", &Sound::clip)
        .field("volume", &Sound::volume)
        .field("pitch", &Sound::pitch)
        .field("isLooping", &Sound::isLooping);
}

void AudioManager::describe(Describe<AudioManager>& d) {
    d.field("table", &AudioManager::table)
        .field("sounds", &AudioManager::sounds)
        .method("Play", &AudioManager::Play)
        .method("PlayWithVolume", &AudioManager::PlayWithVolume)
        .method("Stop", &AudioManager::Stop);
}

namespace {

// A looping row needs a clip rendered as a loop, or every repeat would click at the seam.
void checkRow(const Sound& s, const std::string& file, const std::string& where, const std::string& field) {
    if (s.volume < 0 || s.volume > 1) Engine::rejectContent(file, where, field + ".volume", "must be within 0..1");
    // The negated comparison also rejects NaN, which a test for pitch <= 0 would let through.
    if (!(s.pitch > 0)) Engine::rejectContent(file, where, field + ".pitch", "must be above 0");
    if (s.isLooping && !s.clip.loops)
        Engine::rejectContent(file, where, field + ".clip", "a looping sound needs a clip with loopBeats");
}

}  // namespace

void AudioManager::readTable() {
    std::vector<Sound> rows;
    engine().readContent(table, "sound table", rows);
    const std::string file = (engine().contentRoot() / table).string();
    for (std::size_t i = 0; i < rows.size(); ++i) checkRow(rows[i], file, "sound table", "[" + std::to_string(i) + "]");
    // Going in front makes a table row win over a row of the same name in `sounds`, because find
    // stops at the first match.
    sounds.insert(sounds.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

void AudioManager::Awake() {
    // Checked before the table is read, so a message carries the index the designer knows: with 10
    // table rows in front, sounds[0] would be reported as sounds[10].
    for (std::size_t i = 0; i < sounds.size(); ++i)
        checkRow(sounds[i], gameObject().path(), "AudioManager", "sounds[" + std::to_string(i) + "]");
    if (!table.empty()) readTable();
    for (Sound& s : sounds) {
        AudioSource& source = gameObject().addComponent<AudioSource>();
        source.clip = s.clip;
        source.pitch = s.pitch;
        source.volume = s.volume;
        source.loop = s.isLooping;
        s.source = &source;
    }
}

void AudioManager::Start() {
    // Loading the first scene again brings a second manager: the newcomer goes, the music
    // of the first one keeps playing.
    engine().keepFirstOfTag(gameObject());
}

Sound* AudioManager::find(const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    // insert yields true only for a name not yet in the set, so a request repeated every frame
    // prints one line.
    if (reportedMissing_.insert(name).second)
        std::fprintf(stderr, "AudioManager: no sound named \"%s\"; its requests are ignored\n", name.c_str());
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    if (Sound* s = find(name); s && s->source) s->source->Play();
}

void AudioManager::PlayWithVolume(const std::string& name, float volumeSound) {
    // Only the channel changes; the row's own volume keeps its initial value.
    if (Sound* s = find(name); s && s->source) s->source->setVolume(volumeSound);
}

void AudioManager::Stop(const std::string& name) {
    if (Sound* s = find(name); s && s->source) s->source->Stop();
}
