/*
 * While the reference is empty, the object keeps the last position it was given.
 */
#include "camera/follow.h"

namespace ph {

void Follow::OnTick() {
    if (targrt) transform().SetPosition(targrt->transform().position());
}

}  // namespace ph
