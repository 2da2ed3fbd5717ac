#pragma once
// OpenGL for the engine's renderers: desktop GL through epoxy, and OpenGL ES 3.0 (WebGL 2) in the
// browser build.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace ph {

// True for desktop GL, false for GLES; the version as major * 10 + minor.
inline bool GlIsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}
inline int GlVersion() {
#ifdef __EMSCRIPTEN__
    return 30;
#else
    return epoxy_gl_version();
#endif
}

}  // namespace ph
