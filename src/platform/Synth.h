#pragma once
// The game's sounds are made in code at start-up: content/sounds.json describes each clip as
// lines of music (tracks of notes played by a few built-in instruments) and gliding tones
// (sweeps), and synthesize() renders it to mono samples.
//
// Looping clips (loopBeats set) are rendered as exact loops: their length is the loop,
// and what rings past the end wraps around to the start, so the seam cannot click.

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

// The built-in instruments a track can play.
enum class Voice {
    Piano,   // struck strings: stretched partials, fast attack, two-stage decay, hammer noise
    Bell,    // bright ding with inharmonic overtones; rings out
    Mallet,  // soft wooden bar; rings out
    Bass,    // round plucked bass
    Pad,     // slow, soft, chorused chord pad
    Brass,   // bright sustained tone for fanfares
    Kick,    // drums: pitch and duration of the note are ignored
    Snare,
    Hat,
};

enum class Wave { Sine, Triangle, Square, Noise };

// One note of a track. Chords are several notes at the same beat.
struct Note {
    float beat = 0;   // start, in beats from the start of the track
    float beats = 1;  // length until the next token; ringing voices sound longer
    float hz = 0;     // 0 for a drum hit ("x")
};

// A line of music. Text form: tokens separated by spaces, each "pitch:beats", where pitch is a
// note name ("A4", "F#3", "Bb2"), a chord ("A3+C4+E4"), "x" (a drum hit) or "r" (a rest), and
// ":beats" may be left out to repeat the previous length. "|" checks that a 4-beat bar ends there.
struct Track {
    Voice voice = Voice::Piano;
    float level = 1;    // gain of this track
    float sustain = 0;  // beats: every note is held at least this long, like a sustain pedal
    std::vector<Note> notes;
    float beats = 0;    // length of the pattern; in a loop the pattern repeats to fill it
};

// A tone or a noise band gliding from one frequency to another (exponentially), with an
// attack ramp and a fall to silence at its end.
struct Sweep {
    Wave wave = Wave::Sine;
    float fromHz = 440;
    float toHz = 440;
    float seconds = 0.2f;
    float delay = 0;        // seconds from the start of the clip
    float attack = 0.005f;  // seconds of the ramp up
    float curve = 1;        // the level falls as (1 - t / seconds)^curve: 1 linear, higher snappier
    float level = 1;
    float vibratoHz = 0;
    float vibratoSemitones = 0;  // depth of the vibrato, either side
    float q = 1;                 // noise: narrowness of the band around the gliding frequency
};

struct ClipRecipe {
    float bpm = 120;
    float loopBeats = 0;  // 0: a one-shot as long as its last sound; otherwise the loop length
    std::vector<Track> tracks;
    std::vector<Sweep> sweeps;
};

// Reads a synth description; `where` starts error messages. Throws std::runtime_error.
ClipRecipe readClipRecipe(const nlohmann::json& synth, const std::string& where);
// Parses the text form of a track's notes; returns the notes and sets `beats`.
std::vector<Note> parseNotes(const std::string& text, float& beats);
// The frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb2".
float noteHz(const std::string& name);

// Renders a clip: mono samples in -1..1. Deterministic: the noise is seeded. A loop is
// loopBeats long, rounded to a whole number of samples.
std::vector<float> synthesize(const ClipRecipe& recipe, int sampleRate);

// Offline mixing for listening checks: a clip and the volume it plays at.
struct MixPart {
    const std::vector<float>* samples = nullptr;
    float volume = 1;
};
// The sum of the parts, as long as the longest; not clamped, so clipping shows.
std::vector<float> mixDown(const std::vector<MixPart>& parts);
// Writes 16-bit mono PCM; samples beyond -1..1 are clamped. Throws std::runtime_error.
void writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate);
