#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one seedable random stream of the game.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void seed(std::uint64_t s) { gen_.seed(s); }
    // Uniform in [min, max], both ends included.
    float range(float min, float max) {
        if (max < min) std::swap(min, max);
        std::uniform_real_distribution<float> d(min, std::nextafter(max, max + 1.0f));
        float v = d(gen_);
        return v > max ? max : v;
    }
    // Uniform in [min, max); min when the range is empty.
    int range(int min, int max) {
        if (max <= min) return min;
        std::uniform_int_distribution<int> d(min, max - 1);
        return d(gen_);
    }
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
