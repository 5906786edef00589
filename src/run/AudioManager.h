#pragma once
// Every sound of the game, by name (tag "AudioManager", lives for the whole program).
// Each row of the table gets its own channel; requests find the first row with the name.
// Requests do not depend on the time scale, so they work while the game is paused.

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Describe.h"

#include <set>
#include <string>
#include <vector>

struct Sound {
    std::string name;
    AudioClip clip;
    float volume = 1;  // initial channel volume, 0..1
    float pitch = 1;
    bool isLooping = false;
    AudioSource* source = nullptr;  // made at creation, not set by the designer

    static void describe(Describe<Sound>& d);
};

// The run's music: four layers that play together, mixed by the ball's height and speed and
// stopped while the run is paused or over.
inline constexpr const char* kThemeLayers[4] = {"Theme1", "Theme2", "Theme3", "Theme4"};

class AudioManager final : public Component {
public:
    // A content file holding an array of sounds (relative to the content root), read at
    // creation; its rows come before the rows of `sounds`.
    std::string table;
    std::vector<Sound> sounds;

    static void describe(Describe<AudioManager>& d);
    void Awake() override;
    void Start() override;

    void Play(const std::string& name);
    void PlayWithVolume(const std::string& name, float volumeSound);
    void Stop(const std::string& name);
    // The first row with exactly this name; a missing name is reported once, then null.
    Sound* find(const std::string& name);

private:
    void readTable();
    std::set<std::string> reportedMissing_;
};
