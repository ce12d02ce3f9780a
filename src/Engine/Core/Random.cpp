#include "Engine/Core/Random.h"

#include <random>

namespace Engine {

namespace {
uint32_t& StartSeed() {
    static uint32_t seed = std::random_device{}();
    return seed;
}
std::mt19937& Engine() {
    static std::mt19937 engine(StartSeed());
    return engine;
}
} // namespace

void Random::Seed(uint32_t seed) {
    StartSeed() = seed;
    Engine().seed(seed);
}

uint32_t Random::StartingSeed() {
    return StartSeed();
}

float Random::Value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Engine());
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    // The distribution below needs min <= max - 1, so an empty range returns early without
    // drawing. Range(0, 3) yields 0, 1 or 2.
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

// Rejection sampling keeps the distribution uniform over the volume (scaling a direction would not).
Vector3 Random::InsideUnitSphere() {
    while (true) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // The ball fills about 52% of the cube, so two tries are enough on average.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector2 Random::InsideUnitCircle() {
    while (true) {
        Vector2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::OnUnitSphere() {
    while (true) {
        Vector3 p = InsideUnitSphere();
        float length = glm::length(p);
        // A vector this short is drawn again, since dividing by a length near or at zero gives no
        // dependable direction.
        if (length > 1e-4f) return p / length;
    }
}

} // namespace Engine
