#pragma once
// Runs a scene for a number of frames at the headless frame delta, then renders it off-screen (no
// window shows; works without a display) and writes the picture as a PNG file.

#include "platform/scene/scene.h"

#include <functional>
#include <string>

namespace ph {

struct ScreenshotOptions {
    std::string path;  // the PNG file to write
    int frames = 60;   // scene frames before the picture; 0 renders the scene as loaded
    int width = 1280;  // pixels
    int height = 720;
    int msaaSamples = 4;  // a still picture is worth the samples even on software GL
    // Before each scene frame (a bot plays here).
    std::function<void()> beforeFrame;
    // Drawn over the 3D pass, as in the window: the UI draws here.
    std::function<void(int framebufferWidth, int framebufferHeight)> overlay;
};

struct ScreenshotResult {
    bool ok = false;
    std::string error;
    std::string backend;  // which off-screen context drew it
};

ScreenshotResult RunScreenshot(Scene& scene, const ScreenshotOptions& options);

}  // namespace ph
