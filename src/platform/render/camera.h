#pragma once
// A camera: what the renderer draws from, and the screen maths the game uses for picking and markers.
//
// Screen points are pixels with the origin at the bottom-left of the screen (y up), viewport points
// run 0..1 across the camera's own rectangle; in both, z is the distance in metres in front of the
// camera (negative behind it). The camera looks along its object's forward (+z) with its up (+y);
// the object's scale plays no part. Works headless: the screen is Screen's size.

#include "platform/render/ray.h"
#include "platform/scene/component.h"
#include "platform/scene/reflection.h"

namespace ph {

enum class CameraClearFlags : int { Skybox = 0, SolidColor = 1, Depth = 2, Nothing = 3 };

class Camera : public Component {
public:
    // Authored.
    float fieldOfView = 60.f;     // vertical, degrees
    float nearClipPlane = 0.3f;   // metres
    float farClipPlane = 1000.f;  // metres
    Vec4 backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    float depth = 0.f;              // cameras draw in increasing depth order
    Vec4 rect{0.f, 0.f, 1.f, 1.f};  // normalised viewport: x, y, width, height
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view's height in metres, when orthographic

    static void Describe(TypeBuilder<Camera>& t);

    // The first live camera tagged "MainCamera" (in the order cameras became live), or null.
    static Camera* Main(Scene& scene);

    // The camera's rectangle on the screen in pixels: x, y, width, height (width and height >= 1).
    Vec4 pixelRect() const;
    int pixelWidth() const { return static_cast<int>(pixelRect().z); }
    int pixelHeight() const { return static_cast<int>(pixelRect().w); }
    float aspect() const;

    // View matrix in GL's convention (camera looking down -z); the projection maps into -1..1 clip space.
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    // Inverses of the two above: z is the distance in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    // A ray from the near plane through the point (z is ignored).
    Ray ScreenPointToRay(const Vec3& screen) const;
    Ray ViewportPointToRay(const Vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ph
