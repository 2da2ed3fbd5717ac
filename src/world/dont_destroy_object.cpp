/*
 * Hands its own object to the scene's DontDestroyOnLoad at start.
 */
#include "world/dont_destroy_object.h"

#include "platform/scene/scene.h"

namespace ph {

void DontDestroyObject::OnStart() { scene()->DontDestroyOnLoad(&gameObject()); }

}  // namespace ph
