#pragma once
// The autoplay benchmark: the bot plays the run scene for a stretch of game time, reloading it
// after every fall, and the figures of the whole stretch come back as one JSON object.

#include <nlohmann/json.hpp>

#include <string>

class Engine;

struct AutoplayChoices {
    std::string ball;       // the ball played with (its powerScriptName); empty: the equipped one
    bool usesPower = true;  // false: the bot never presses the power button
};

nlohmann::ordered_json runAutoplay(Engine& engine, float gameSeconds, const AutoplayChoices& choices = {},
                                   float frameSeconds = 1.0f / 60);
