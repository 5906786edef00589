#pragma once
// Every sound of the game, by name (tag "AudioManager", lives for the whole program).
// Each row of the table gets its own channel; requests find the first row with the name.

#include "platform/Audio.h"
#include "platform/Component.h"
#include "platform/Fields.h"

#include <set>
#include <string>
#include <vector>

struct Sound {
    std::string name;
    AudioClip clip;
    float volume = 1;
    float pitch = 1;
    bool isLooping = false;
    AudioSource* source = nullptr;  // made at creation, not set by the designer

    static void describe(Describe<Sound>& d);
};

class AudioManager final : public Component {
public:
    std::vector<Sound> sounds;

    static void describe(Describe<AudioManager>& d);
    void Awake() override;
    void Start() override;

    void Play(const std::string& name);
    void PlayWithVolume(const std::string& name, float volumeSound);
    void Stop(const std::string& name);
    Sound* find(const std::string& name);

private:
    std::set<std::string> reportedMissing_;
};
