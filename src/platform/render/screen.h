#pragma once
// The size of the screen the game draws to, in pixels. The window (or the off-screen target) sets it
// every frame; headless runs keep the default 1280 x 720 so screen maths still has a frame to work in.

namespace ph {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    // Sizes below 1 pixel are raised to 1.
    static void SetSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

private:
    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
};

}  // namespace ph
