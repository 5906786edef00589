#pragma once
// The autoplay benchmark: the bot plays the run scene for a stretch of game time, reloading it
// after every fall, and the figures of the whole stretch come back as one JSON object.

#include <nlohmann/json.hpp>

class Engine;

nlohmann::ordered_json runAutoplay(Engine& engine, float gameSeconds, float frameSeconds = 1.0f / 60);
