// Rendering: every note is rendered on its own into a scratch buffer, then mixed into the clip at
// its start (wrapping around in a loop). Pitched voices are banks of decaying sine partials,
// each a two-term recurrence, so a note costs a few multiplies per partial and sample.

#include "platform/Synth.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

using Json = nlohmann::json;

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = kTwoPi / 2;
// ln(1000): a decay rate (per second) times this many seconds is -60 dB, where a note is silent.
constexpr float kSilentAfter = 6.9078f;

// ---- reading ----

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

void onlyFields(const Json& obj, std::initializer_list<const char*> known, const std::string& where) {
    if (!obj.is_object()) fail(where, "expected an object");
    for (const auto& item : obj.items()) {
        if (std::none_of(known.begin(), known.end(), [&](const char* k) { return item.key() == k; }))
            fail(where, "unknown field \"" + item.key() + "\"");
    }
}

float number(const Json& obj, const char* key, float fallback, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) fail(where, std::string("field \"") + key + "\" must be a number");
    return it->get<float>();
}

float positive(const Json& obj, const char* key, float fallback, const std::string& where) {
    float v = number(obj, key, fallback, where);
    if (!(v > 0)) fail(where, std::string("field \"") + key + "\" must be greater than 0");
    return v;
}

std::string text(const Json& obj, const char* key, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end() || !it->is_string()) fail(where, std::string("field \"") + key + "\" must be a string");
    return it->get<std::string>();
}

const Json& list(const Json& obj, const char* key, const Json& none, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return none;
    if (!it->is_array()) fail(where, std::string("field \"") + key + "\" must be an array");
    return *it;
}

template <class E> E choice(const std::string& name, std::initializer_list<std::pair<const char*, E>> names,
                            const char* what, const std::string& where) {
    std::string all;
    for (const auto& [n, value] : names) {
        if (name == n) return value;
        all += (all.empty() ? "" : ", ") + std::string(n);
    }
    fail(where, std::string("unknown ") + what + " \"" + name + "\" (one of " + all + ")");
}

bool isDrum(Voice v) { return v == Voice::Kick || v == Voice::Snare || v == Voice::Hat; }

Track readTrack(const Json& j, const std::string& where) {
    onlyFields(j, {"voice", "notes", "level", "sustain"}, where);
    Track t;
    t.voice = choice<Voice>(text(j, "voice", where),
                            {{"piano", Voice::Piano}, {"bell", Voice::Bell}, {"mallet", Voice::Mallet},
                             {"bass", Voice::Bass}, {"pad", Voice::Pad}, {"brass", Voice::Brass},
                             {"kick", Voice::Kick}, {"snare", Voice::Snare}, {"hat", Voice::Hat}},
                            "voice", where);
    t.level = number(j, "level", 1, where);
    t.sustain = number(j, "sustain", 0, where);
    try {
        t.notes = parseNotes(text(j, "notes", where), t.beats);
    } catch (const std::runtime_error& e) {
        fail(where + ".notes", e.what());
    }
    if (!(t.beats > 0)) fail(where + ".notes", "no notes");
    for (const Note& n : t.notes) {
        if (isDrum(t.voice) != (n.hz == 0))
            fail(where + ".notes", isDrum(t.voice) ? "drums play \"x\", not note names" : "\"x\" is for drums");
    }
    return t;
}

Sweep readSweep(const Json& j, const std::string& where) {
    onlyFields(j, {"wave", "fromHz", "toHz", "seconds", "delay", "attack", "curve", "level", "vibratoHz",
                   "vibratoSemitones", "q"},
               where);
    Sweep s;
    s.wave = choice<Wave>(text(j, "wave", where),
                          {{"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"square", Wave::Square},
                           {"noise", Wave::Noise}},
                          "wave", where);
    s.fromHz = positive(j, "fromHz", s.fromHz, where);
    s.toHz = positive(j, "toHz", s.fromHz, where);
    s.seconds = positive(j, "seconds", s.seconds, where);
    s.delay = number(j, "delay", s.delay, where);
    s.attack = positive(j, "attack", s.attack, where);
    s.curve = number(j, "curve", s.curve, where);
    s.level = number(j, "level", s.level, where);
    s.vibratoHz = number(j, "vibratoHz", s.vibratoHz, where);
    s.vibratoSemitones = number(j, "vibratoSemitones", s.vibratoSemitones, where);
    s.q = positive(j, "q", s.q, where);
    if (s.delay < 0) fail(where, "field \"delay\" must not be negative");
    return s;
}

// ---- rendering ----

// The clip being rendered. A one-shot grows to hold its last sound; a loop has a fixed length
// and wraps what rings past its end around to its start.
struct Canvas {
    std::vector<float> samples;
    bool wraps = false;
    std::minstd_rand noise{20240611};  // minstd's output sequence is fixed by the standard

    float white() {
        constexpr float span = float(std::minstd_rand::max() - std::minstd_rand::min());
        return float(noise() - std::minstd_rand::min()) / span * 2 - 1;
    }

    void mixIn(long start, const std::vector<float>& sound, float level) {
        if (!wraps && start + sound.size() > samples.size()) samples.resize(start + sound.size(), 0.0f);
        const size_t size = samples.size();
        size_t at = wraps ? size_t(start) % size : size_t(start);
        for (size_t done = 0; done < sound.size();) {
            const size_t piece = std::min(sound.size() - done, size - at);
            for (size_t i = 0; i < piece; ++i) samples[at + i] += level * sound[done + i];
            done += piece;
            at = 0;  // a loop goes on at its start
        }
    }
};

struct Partial {
    double hz;
    float amp;
    float decay;  // per second, exponential
};

// How a pitched voice sounds: its partials as ratios of the note's frequency.
struct Timbre {
    std::vector<Partial> partials;  // hz holds the ratio here
    float attack;                   // seconds
    float release;                  // seconds of the fade after the note is let go
    bool rings;                     // a struck bar rings out whatever the note's length
};

const Timbre& timbreOf(Voice v) {
    static const Timbre bell{{{1, 1, 3.5f}, {2, 0.35f, 6}, {3, 0.2f, 9}, {4.16, 0.18f, 12}, {5.43, 0.1f, 16}},
                             0.001f, 0.05f, true};
    static const Timbre mallet{{{1, 1, 4}, {3.93, 0.3f, 18}, {9.1, 0.06f, 40}}, 0.002f, 0.05f, true};
    static const Timbre bass{{{1, 1, 1.5f}, {2, 0.5f, 3}, {3, 0.22f, 5}, {4, 0.1f, 7}}, 0.004f, 0.05f, false};
    // Two copies, 7 cents apart, give the pad its slow chorus.
    static const Timbre pad{{{0.996, 0.5f, 0.1f}, {1.004, 0.5f, 0.1f}, {1.992, 0.2f, 0.2f}, {2.008, 0.2f, 0.2f},
                             {2.988, 0.1f, 0.3f}, {3.012, 0.1f, 0.3f}, {4, 0.06f, 0.4f}},
                            0.3f, 0.5f, false};
    static const Timbre brass{{{1, 1, 0.4f}, {2, 0.7f, 0.5f}, {3, 0.5f, 0.7f}, {4, 0.35f, 0.9f},
                               {5, 0.25f, 1.1f}, {6, 0.15f, 1.4f}, {7, 0.08f, 1.8f}},
                              0.03f, 0.15f, false};
    switch (v) {
    case Voice::Bell: return bell;
    case Voice::Mallet: return mallet;
    case Voice::Bass: return bass;
    case Voice::Pad: return pad;
    default: return brass;
    }
}

// Sums decaying sine partials into `out`: a linear attack, then the partials' own decay until the
// note is let go after `heldSeconds` (or falls silent), then a fade of `release` seconds to zero.
// Each partial is a damped two-term recurrence, y[n] = 2r cos(w) y[n-1] - r^2 y[n-2], which
// yields amp r^n sin(n w) from n = 0; double precision keeps it exact over a long note.
void renderPartials(const std::vector<Partial>& partials, float attack, float heldSeconds, float release,
                    int rate, std::vector<float>& out) {
    constexpr int kMaxPartials = 24;
    std::array<double, kMaxPartials> a{}, b{}, y1{}, y2{};
    int count = 0;
    float slowest = 1e9f, total = 0;
    for (const Partial& p : partials) total += p.amp;
    for (const Partial& p : partials) {
        if (p.hz >= rate * 0.45 || count == kMaxPartials) continue;  // above what the rate can carry
        double w = kTwoPi * p.hz / rate, r = std::exp(-double(p.decay) / rate), amp = p.amp / total;
        a[count] = 2 * r * std::cos(w);
        b[count] = r * r;
        y1[count] = amp / r * std::sin(-w);
        y2[count] = amp / (r * r) * std::sin(-2 * w);
        ++count;
        slowest = std::min(slowest, p.decay);
    }
    float held = std::min(heldSeconds, slowest > 0 ? kSilentAfter / slowest : heldSeconds);
    long attackN = std::max(1L, std::lround(attack * rate));
    long heldN = std::max(attackN, std::lround(held * rate));
    long releaseN = std::max(1L, std::lround(release * rate));
    out.assign(heldN + releaseN, 0.0f);

    for (long n = 0; n < long(out.size()); ++n) {
        double sum = 0;
        for (int k = 0; k < count; ++k) {
            double y = a[k] * y1[k] - b[k] * y2[k];
            y2[k] = y1[k];
            y1[k] = y;
            sum += y;
        }
        float shape = 1;
        if (n < attackN) shape = float(n) / attackN;
        if (n >= heldN) {
            float left = 1 - float(n - heldN) / releaseN;
            shape = left * left;
        }
        out[n] = float(sum) * shape;
    }
}

// A piano string: partials stretched by the string's stiffness, upper partials dying sooner, the
// lowest ones doubled by a slightly detuned second string that decays slowly (the long
// aftersound) and beats against the first; a short burst of hammer noise on top.
void renderPiano(float hz, float heldSeconds, int rate, Canvas& canvas, std::vector<float>& out) {
    constexpr double stiffness = 0.0004;
    const float brightness = std::pow(hz / 262.0f, 0.6f);  // high strings die faster
    const int count = std::clamp(int(4500 / hz), 3, 8);
    std::vector<Partial> partials;
    for (int n = 1; n <= count; ++n) {
        double f = hz * n * std::sqrt(1 + stiffness * n * n);
        float amp = std::pow(float(n), -1.2f);
        float decay = 1.8f * brightness * (1 + 0.45f * (n - 1));
        partials.push_back({f, amp, decay});
        if (n <= 3) partials.push_back({f * 1.0007, amp * 0.5f, decay * 0.3f});
    }
    renderPartials(partials, 0.002f, heldSeconds, 0.25f, rate, out);

    const long hammerN = std::min(long(out.size()), std::lround(0.03 * rate));
    const float smooth = 1 - std::exp(float(-kTwoPi * 2500 / rate));  // one-pole low pass at 2.5 kHz
    const float fade = std::exp(-250.0f / rate);
    float lp = 0, level = 0.08f;
    for (long n = 0; n < hammerN; ++n) {
        lp += smooth * (canvas.white() - lp);
        out[n] += lp * level * std::min(1.0f, n / (0.001f * rate));
        level *= fade;
    }
}

// A state-variable filter (trapezoidal form, stable at any frequency); band() has unity gain at
// its centre.
struct BandPass {
    float a1 = 0, a2 = 0, a3 = 0, k = 1, ic1 = 0, ic2 = 0;

    void tune(float hz, float q, int rate) {
        float g = std::tan(float(kPi) * std::min(hz, rate * 0.45f) / rate);
        k = 1 / q;
        a1 = 1 / (1 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float band(float x) {
        float v3 = x - ic2;
        float v1 = a1 * ic1 + a2 * v3;
        float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        return k * v1;
    }
};

// Ramp in over `rampSeconds` and out over the last `tailSeconds`, so a drum starts and ends at zero.
float edges(long n, long length, float rampSeconds, float tailSeconds, int rate) {
    float in = std::min(1.0f, n / (rampSeconds * rate));
    float out = std::min(1.0f, (length - 1 - n) / (tailSeconds * rate));
    return in * out;
}

void renderDrum(Voice voice, int rate, Canvas& canvas, std::vector<float>& out) {
    switch (voice) {
    case Voice::Kick: {  // a sine dropping from about 150 Hz to 48 Hz, and a click
        out.assign(std::lround(0.35 * rate), 0.0f);
        const long clickN = std::lround(0.005 * rate);
        double phase = 0;
        for (long n = 0; n < long(out.size()); ++n) {
            float t = float(n) / rate;
            phase += kTwoPi * (48 + 100 * std::exp(-t * 30)) / rate;
            float v = float(std::sin(phase)) * std::exp(-t * 8);
            if (n < clickN) v += canvas.white() * 0.15f * (1 - float(n) / clickN);
            out[n] = v * edges(n, long(out.size()), 0.001f, 0.02f, rate);
        }
        return;
    }
    case Voice::Snare: {  // a band of noise around 1.9 kHz over a short 190 Hz tone
        out.assign(std::lround(0.22 * rate), 0.0f);
        BandPass filter;
        filter.tune(1900, 0.8f, rate);
        for (long n = 0; n < long(out.size()); ++n) {
            float t = float(n) / rate;
            float rattle = filter.band(canvas.white()) * 1.4f * std::exp(-t * 20);
            float tone = float(std::sin(kTwoPi * 190 * t)) * 0.4f * std::exp(-t * 35);
            out[n] = (rattle + tone) * edges(n, long(out.size()), 0.0005f, 0.01f, rate);
        }
        return;
    }
    default: {  // hat: the noise above about 7 kHz, very short
        out.assign(std::lround(0.07 * rate), 0.0f);
        const float smooth = 1 - std::exp(float(-kTwoPi * 7000 / rate));
        float lp = 0;
        for (long n = 0; n < long(out.size()); ++n) {
            float x = canvas.white();
            lp += smooth * (x - lp);
            float t = float(n) / rate;
            out[n] = (x - lp) * 0.6f * std::exp(-t * 70) * edges(n, long(out.size()), 0.0005f, 0.005f, rate);
        }
        return;
    }
    }
}

void renderNote(Voice voice, float hz, float heldSeconds, int rate, Canvas& canvas, std::vector<float>& out) {
    if (isDrum(voice)) return renderDrum(voice, rate, canvas, out);
    if (voice == Voice::Piano) return renderPiano(hz, heldSeconds, rate, canvas, out);
    const Timbre& timbre = timbreOf(voice);
    std::vector<Partial> partials = timbre.partials;
    for (Partial& p : partials) p.hz *= hz;
    renderPartials(partials, timbre.attack, timbre.rings ? 1e9f : heldSeconds, timbre.release, rate, out);
}

float waveAt(Wave wave, double cycle, Canvas& canvas) {
    switch (wave) {
    case Wave::Sine: return float(std::sin(kTwoPi * cycle));
    case Wave::Triangle: return float(4 * std::abs(cycle - 0.5) - 1);
    case Wave::Square: return cycle < 0.5 ? 1.0f : -1.0f;
    default: return canvas.white();
    }
}

// Frequency, vibrato, level and filter move at a control rate of one step every kStep samples,
// with frequency and level interpolated in between, which keeps pow and tan off the sample loop.
void renderSweep(const Sweep& s, int rate, Canvas& canvas, std::vector<float>& out) {
    constexpr long kStep = 16;
    const long length = std::max(1L, std::lround(s.seconds * rate));
    out.assign(length, 0.0f);
    const auto hzAt = [&](long n) {
        float t = float(n) / rate;
        float glide = std::pow(s.toHz / s.fromHz, float(n) / length);
        return s.fromHz * glide * std::exp2(s.vibratoSemitones / 12 * std::sin(float(kTwoPi) * s.vibratoHz * t));
    };
    const auto levelAt = [&](long n) {
        float t = float(n) / rate;
        return std::min(1.0f, t / s.attack) * std::pow(std::max(0.0f, 1 - float(n) / length), s.curve) * s.level;
    };
    BandPass filter;
    double cycle = 0;
    for (long from = 0; from < length; from += kStep) {
        const long to = std::min(length, from + kStep);
        const float hz0 = hzAt(from), hz1 = hzAt(to), level0 = levelAt(from), level1 = levelAt(to);
        if (s.wave == Wave::Noise) filter.tune(hz0, s.q, rate);
        for (long n = from; n < to; ++n) {
            const float f = float(n - from) / kStep;
            float v = waveAt(s.wave, cycle, canvas);
            if (s.wave == Wave::Noise) v = filter.band(v);
            out[n] = v * (level0 + (level1 - level0) * f);
            cycle += (hz0 + (hz1 - hz0) * f) / rate;
            cycle -= std::floor(cycle);
        }
    }
}

// ---- notes ----

void parseToken(const std::string& token, float& beat, float& length, std::vector<Note>& notes) {
    const size_t colon = token.find(':');
    const std::string pitches = token.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string digits = token.substr(colon + 1);
        char* end = nullptr;
        length = std::strtof(digits.c_str(), &end);
        if (digits.empty() || *end != '\0' || !(length > 0))
            throw std::runtime_error("\"" + token + "\": the length after ':' must be a number of beats above 0");
    }
    if (pitches == "x") {
        notes.push_back({beat, length, 0});
    } else if (pitches != "r") {
        std::stringstream chord(pitches);
        for (std::string name; std::getline(chord, name, '+');) {
            try {
                notes.push_back({beat, length, noteHz(name)});
            } catch (const std::runtime_error& e) {
                throw std::runtime_error("\"" + token + "\": " + e.what());
            }
        }
    }
    beat += length;
}

}  // namespace

float noteHz(const std::string& name) {
    static constexpr int semitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G above C
    const auto bad = [&] { return std::runtime_error("\"" + name + "\" is not a note name like A4, F#3 or Bb2"); };
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') throw bad();
    int semitone = semitones[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == '#' || name[i] == 'b') semitone += name[i++] == '#' ? 1 : -1;
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') throw bad();
    int midi = (name[i] - '0' + 1) * 12 + semitone;
    return 440.0f * std::exp2((midi - 69) / 12.0f);
}

std::vector<Note> parseNotes(const std::string& text, float& beats) {
    std::vector<Note> notes;
    std::stringstream in(text);
    float beat = 0, length = 1;
    for (std::string token; in >> token;) {
        if (token == "|") {
            if (std::abs(std::remainder(beat, 4.0f)) > 1e-3f)
                throw std::runtime_error("a bar line at beat " + std::to_string(beat) + ", not the end of a 4-beat bar");
            continue;
        }
        parseToken(token, beat, length, notes);
    }
    beats = beat;
    return notes;
}

ClipRecipe readClipRecipe(const Json& j, const std::string& where) {
    onlyFields(j, {"bpm", "loopBeats", "tracks", "sweeps"}, where);
    ClipRecipe recipe;
    recipe.bpm = positive(j, "bpm", recipe.bpm, where);
    recipe.loopBeats = number(j, "loopBeats", 0, where);
    if (recipe.loopBeats < 0) fail(where, "field \"loopBeats\" must not be negative");
    const Json none = Json::array();
    const Json& tracks = list(j, "tracks", none, where);
    for (size_t i = 0; i < tracks.size(); ++i)
        recipe.tracks.push_back(readTrack(tracks[i], where + ".tracks[" + std::to_string(i) + "]"));
    const Json& sweeps = list(j, "sweeps", none, where);
    for (size_t i = 0; i < sweeps.size(); ++i)
        recipe.sweeps.push_back(readSweep(sweeps[i], where + ".sweeps[" + std::to_string(i) + "]"));
    if (recipe.tracks.empty() && recipe.sweeps.empty()) fail(where, "no tracks and no sweeps: the clip would be silent");
    if (recipe.loopBeats > 0) {
        for (const Track& t : recipe.tracks) {
            float repeats = recipe.loopBeats / t.beats;
            if (std::abs(repeats - std::round(repeats)) > 1e-3f)
                fail(where, "a track of " + std::to_string(t.beats) + " beats does not fill the loop of " +
                                std::to_string(recipe.loopBeats) + " beats a whole number of times");
        }
    }
    return recipe;
}

std::vector<float> synthesize(const ClipRecipe& recipe, int sampleRate) {
    const double samplesPerBeat = 60.0 * sampleRate / recipe.bpm;
    Canvas canvas;
    canvas.wraps = recipe.loopBeats > 0;
    float shortest = canvas.wraps ? recipe.loopBeats : 0;  // a one-shot lasts at least its tracks' rests
    for (const Track& t : recipe.tracks) shortest = std::max(shortest, t.beats);
    canvas.samples.assign(std::max(1L, std::lround(shortest * samplesPerBeat)), 0.0f);

    // Repeats of a pattern render the same notes again: each is rendered once.
    std::map<std::tuple<Voice, float, long>, std::vector<float>> rendered;
    for (const Track& t : recipe.tracks) {
        const long repeats = canvas.wraps ? std::lround(recipe.loopBeats / t.beats) : 1;
        for (long r = 0; r < repeats; ++r) {
            for (const Note& n : t.notes) {
                const float heldSeconds = float(std::max(n.beats, t.sustain) * 60 / recipe.bpm);
                std::vector<float>& sound = rendered[{t.voice, n.hz, std::lround(heldSeconds * sampleRate)}];
                if (sound.empty()) renderNote(t.voice, n.hz, heldSeconds, sampleRate, canvas, sound);
                canvas.mixIn(std::lround((r * t.beats + n.beat) * samplesPerBeat), sound, t.level);
            }
        }
    }
    std::vector<float> sound;
    for (const Sweep& s : recipe.sweeps) {
        renderSweep(s, sampleRate, canvas, sound);
        canvas.mixIn(std::lround(s.delay * sampleRate), sound, 1);
    }
    for (float& v : canvas.samples) v = std::clamp(v, -1.0f, 1.0f);
    return std::move(canvas.samples);
}

std::vector<float> mixDown(const std::vector<MixPart>& parts) {
    size_t length = 0;
    for (const MixPart& p : parts) length = std::max(length, p.samples->size());
    std::vector<float> mix(length, 0.0f);
    for (const MixPart& p : parts) {
        for (size_t i = 0; i < p.samples->size(); ++i) mix[i] += (*p.samples)[i] * p.volume;
    }
    return mix;
}

void writeWav(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    std::string bytes;
    auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes += char((v >> (8 * i)) & 0xff);  // little-endian
    };
    const std::uint32_t dataSize = std::uint32_t(samples.size() * 2);
    bytes += "RIFF";
    put(36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);                   // format chunk size
    put(1, 2);                    // PCM
    put(1, 2);                    // mono
    put(std::uint32_t(sampleRate), 4);
    put(std::uint32_t(sampleRate) * 2, 4);  // bytes per second
    put(2, 2);                    // bytes per frame
    put(16, 2);                   // bits per sample
    bytes += "data";
    put(dataSize, 4);
    for (float v : samples) put(std::uint32_t(std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))), 2);

    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error(path + ": cannot write the sound file");
}
