#pragma once
// Rendering as the game sees it: cameras, lights, mesh renderers, particles, lines, textures, the
// sky and the orbit camera rig. Every type here works as plain data without a GL context; the GL
// side (renderer.h, window.h, offscreen_context.h) is only for the app.

#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/free_look_rig.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_environment.h"
#include "platform/render/render_settings.h"
#include "platform/render/screen.h"
#include "platform/render/texture_2d.h"
#include "platform/scene/reflection.h"

namespace ph {

// Registers MeshRenderer, Camera, Light, ParticleSystem, LineRenderer, FreeLookRig and
// RenderEnvironment with their authored fields.
void RegisterRenderComponents(TypeRegistry& registry);

}  // namespace ph
