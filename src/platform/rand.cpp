#include "platform/rand.h"

#include <ctime>

namespace bw {

RandomGenerator& GameRandom() {
    static RandomGenerator generator;
    return generator;
}

void SeedRandomFromTime() {
    srand(static_cast<std::uint32_t>(std::time(nullptr)));
}

}  // namespace bw
