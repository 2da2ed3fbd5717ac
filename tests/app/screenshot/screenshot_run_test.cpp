/*
 * Runs a scene through RunScreenshot, then reads the written PNG back and checks its size and a
 * few pixels; a second test makes the write fail. Both skip when the result names no backend,
 * which is how a machine without off-screen GL is recognised. Once a backend is named, a failure
 * counts as a real one.
 */
#include "app/screenshot_run.h"

#include "platform/render/image_io.h"
#include "platform/render/render.h"
#include "platform/scene/time.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace ph {
namespace {

TEST(ScreenshotRun, RunsTheFramesThenWritesTheRenderedPicture) {
    Time::Reset();
    Scene scene;
    GameObject* cam = scene.NewObject("Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 1, -3});
    // The position has to be set first, because the view direction is worked out from where the
    // camera stands.
    cam->transform().LookAt({0, 0, 0});
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    Light* sun = scene.NewObject("Sun")->AddComponent<Light>();
    sun->type = LightType::Directional;
    sun->transform().SetRotation(LookRotation({0, -1, 1}));
    GameObject* box = scene.NewObject("Box");
    box->AddComponent<MeshRenderer>()->color = {1, 0.2f, 0.2f, 1};

    const auto path =
        std::filesystem::temp_directory_path() / ("ph_shot_" + std::to_string(::getpid()) + ".png");
    ScreenshotOptions options;
    options.path = path.string();
    options.frames = 5;
    options.width = 200;
    options.height = 120;
    const ScreenshotResult result = RunScreenshot(scene, options);
    if (!result.ok && result.backend.empty())
        GTEST_SKIP() << "off-screen GL is not available here: " << result.error;
    ASSERT_TRUE(result.ok) << result.error;
    // The count starts from the Time::Reset above, so it equals the frames asked for.
    EXPECT_EQ(Time::frameCount(), 5u);

    const Result<Image> read = ReadPng(options.path);
    ASSERT_TRUE(read.ok()) << read.message();
    const Image& image = *read;
    // The picture is already in memory, so the file can go before the checks that follow.
    std::filesystem::remove(path);
    EXPECT_EQ(image.width, 200);
    EXPECT_EQ(image.height, 120);
    // The red box fills the middle; the background colour is all round it.
    const uint8_t* mid = &image.rgba[(60 * 200 + 100) * 4];
    // Rows lie one after another with four bytes a pixel, so column 2 of row 2 starts at byte (2 *
    // 200 + 2) * 4 = 1608.
    const uint8_t* corner = &image.rgba[(2 * 200 + 2) * 4];
    EXPECT_GT(mid[0], mid[2] + 60);
    EXPECT_NE(std::vector<uint8_t>(mid, mid + 3), std::vector<uint8_t>(corner, corner + 3));
}

TEST(ScreenshotRun, AnUnwritablePathIsReported) {
    Scene scene;
    ScreenshotOptions options;
    options.path = "/nonexistent-dir/shot.png";
    // With no frames to run, the picture is still rendered and its write attempted, which is what
    // has to fail.
    options.frames = 0;
    options.width = 16;
    options.height = 16;
    const ScreenshotResult result = RunScreenshot(scene, options);
    if (result.backend.empty()) GTEST_SKIP() << "off-screen GL is not available here: " << result.error;
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("/nonexistent-dir/shot.png"), std::string::npos) << result.error;
}

}  // namespace
}  // namespace ph
