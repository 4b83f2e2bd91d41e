#include "game/level_params.h"

namespace bw {

LevelParams levelParams;

}  // namespace bw
