/*
 * Draws uniform floats from two separate generators, giving back the lower bound without a draw
 * when the range is empty or reversed.
 */
#include "platform/Random.h"

Random::Random() : gen_(std::random_device{}()), looks_(std::random_device{}()) {}

float Random::range(float a, float b) {
    if (b <= a) return a;
    return std::uniform_real_distribution<float>(a, b)(gen_);
}

float Random::looksRange(float a, float b) {
    if (b <= a) return a;
    return std::uniform_real_distribution<float>(a, b)(looks_);
}
