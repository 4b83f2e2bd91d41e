#include "game/level_params.h"

namespace bw {


}  // namespace bw
