#pragma once
// The forward renderer: draws a scene's live cameras into the framebuffer that is bound when
// Render() is called, then calls the overlay hook (the UI draws there) before returning.
//
// Needs a current GL 3.3 core (or GLES 3.0) context, from creation to destruction; make it with
// Window or OffscreenContext, and destroy the renderer first.
// Per camera: clear, opaque meshes (frustum-culled, with a perspective camera also skipped when wholly
// behind opaque boxes, instanced in batches of one mesh + texture +
// lighting mode + lights, batches near to far), the sky where nothing was drawn, then see-through
// meshes far to near, particles and lines. Cameras hidden by a later one that covers and clears the
// whole screen are skipped. Round meshes are drawn with fewer segments the smaller they are on
// screen. Lights: the first two live directional lights and the point lights nearest the camera, up
// to kMaxLights in all; each draw takes only the point lights that reach its objects. Per-pixel Lambert
// plus the ambient colour; materials without a texture use a shader that samples none.

#include "platform/scene/scene.h"
#include "platform/scene/status.h"

#include <functional>
#include <memory>
#include <string>

namespace ph {

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int meshesDrawn = 0;     // mesh instances after culling
    int meshesCulled = 0;    // outside the view
    int meshesOccluded = 0;  // in the view, wholly behind opaque boxes
    int lights = 0;          // lights used by the last camera
    int particles = 0;
    int lineSegments = 0;
};

class Renderer {
public:
    static constexpr int kMaxLights = 16;

    // Fails, saying why, when the current context cannot run our shaders.
    static Result<std::unique_ptr<Renderer>> Create();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws every live camera of scene, in depth order, into the bound framebuffer of that size, and
    // sets Screen's size to it. With no camera the frame is cleared to black.
    void Render(Scene& scene, int framebufferWidth, int framebufferHeight);

    // Called at the end of every Render with the framebuffer size, after the 3D pass, with the same
    // framebuffer bound and the viewport covering it; the UI draws here.
    void SetOverlay(std::function<void(int framebufferWidth, int framebufferHeight)> overlay);

    const RenderStats& stats() const;
    // The GL version and renderer strings, for logs.
    const std::string& glInfo() const;

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ph
