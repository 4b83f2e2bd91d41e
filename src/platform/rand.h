// A game's random generator. Each game holds one, and every random choice of that game draws from
// it, in the forms Next() % n and Next() / 32768.0f, so a seeded game repeats exactly and two
// games in one process draw independently. The C library's rand() is a different generator on
// each platform and is never called.
#pragma once

#include <cstdint>

namespace bw {

constexpr int kRandMax = 32767;

// Linear congruential generator: state = state × 214013 + 2531011, result = bits 16…30.
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint32_t seed = 1) : state_(seed) {}
    void Seed(std::uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }
    std::uint32_t State() const { return state_; }

private:
    std::uint32_t state_;
};

}  // namespace bw
