#include "run/AudioManager.h"

#include "platform/Engine.h"
#include "platform/SceneLoader.h"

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
void checkRow(const Sound& s, const LoadContext& ctx, const std::string& field) {
    if (s.volume < 0 || s.volume > 1) ctx.fail(field + ".volume", "must be within 0..1");
    if (!(s.pitch > 0)) ctx.fail(field + ".pitch", "must be above 0");
    if (s.isLooping && !s.clip.loops) ctx.fail(field + ".clip", "a looping sound needs a clip with loopBeats");
}

}  // namespace

void AudioManager::readTable() {
    const std::string file = (engine().contentRoot() / table).string();
    LoadContext ctx;
    ctx.engine = &engine();
    ctx.file = file;
    ctx.where = "sound table";
    std::vector<Sound> rows;
    FieldCodec<std::vector<Sound>>::read(SceneLoader::readJsonFile(file), rows, ctx, "");
    for (std::size_t i = 0; i < rows.size(); ++i) checkRow(rows[i], ctx, "[" + std::to_string(i) + "]");
    sounds.insert(sounds.begin(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

void AudioManager::Awake() {
    LoadContext ctx;
    ctx.file = gameObject().path();
    ctx.where = "AudioManager";
    for (std::size_t i = 0; i < sounds.size(); ++i) checkRow(sounds[i], ctx, "sounds[" + std::to_string(i) + "]");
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
    if (reportedMissing_.insert(name).second)
        std::fprintf(stderr, "AudioManager: no sound named \"%s\"; its requests are ignored\n", name.c_str());
    return nullptr;
}

void AudioManager::Play(const std::string& name) {
    if (Sound* s = find(name); s && s->source) s->source->Play();
}

void AudioManager::PlayWithVolume(const std::string& name, float volumeSound) {
    if (Sound* s = find(name); s && s->source) s->source->setVolume(volumeSound);
}

void AudioManager::Stop(const std::string& name) {
    if (Sound* s = find(name); s && s->source) s->source->Stop();
}
