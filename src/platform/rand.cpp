/*
 * Keeps one generator, built on first use, for its callers.
 */
#include "platform/rand.h"

namespace bw {

RandomGenerator& GameRandom() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace bw
