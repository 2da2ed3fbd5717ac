// Compiled as if it were part of the engine: what it can include is what an engine file can.
#include "platform/scene/scene.h"

#ifdef PH_PROBE_INCLUDE_GAME
#include "core/game_mode_state.h"
#endif

namespace ph {

int EngineIncludeProbe() { return 0; }

}  // namespace ph
