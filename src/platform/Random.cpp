#include "platform/Random.h"

Random::Random() : gen_(std::random_device{}()), looks_(std::random_device{}()) {}

int Random::draw(int a, int b) {
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b - 1)(gen_);
}

float Random::range(float a, float b) {
    if (b <= a) return a;
    return std::uniform_real_distribution<float>(a, b)(gen_);
}

float Random::looksRange(float a, float b) {
    if (b <= a) return a;
    return std::uniform_real_distribution<float>(a, b)(looks_);
}
