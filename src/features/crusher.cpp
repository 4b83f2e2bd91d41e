#include "features/crusher.h"

namespace bw {

Crusher crusher1;
Crusher crusher2;

Crusher& CrusherOf(const Track& track) { return track.crusher == 2 ? crusher2 : crusher1; }

void CrusherSpit(Crusher& crusher) {
    ++crusher.spitRequests;
    if (crusher.flashTimer <= 0.001f) crusher.flashTimer = 0.01f;
}

}  // namespace bw
