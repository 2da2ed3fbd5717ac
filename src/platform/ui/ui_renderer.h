#pragma once
// Draws a scene's canvases over whatever the framebuffer holds (call it after the 3D pass, e.g. from
// the renderer's overlay hook), through Dear ImGui's draw lists with the UI font.
//
// Needs a current GL 3.3 core or GLES 3.0 context from Init to Shutdown. Draw lays the canvases out
// for the framebuffer's size, adds the characters of every Text it meets to UiFonts and rebuilds
// the font atlas when that brought new ones.

#include <memory>
#include <string>

namespace ph {

class Scene;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // False, with error() saying why, when there is no usable GL context.
    bool Init();
    void Draw(Scene& scene, int fbWidth, int fbHeight);
    // Frees the GL objects (the context must still be current) and the ImGui context.
    void Shutdown();

    bool initialized() const;
    const std::string& error() const;
    // The atlas has only Dear ImGui's Latin font (the UI font file was missing).
    bool usingFallbackFont() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ph
