// The UI renderer without a GL context: it says so and draws nothing, never crashes.

#include "platform/ui/ui_renderer.h"

#include "platform/scene/scene.h"

#include <gtest/gtest.h>

namespace ph {
namespace {

TEST(UiRendererHeadless, InitWithoutContextFailsWithAReason) {
    UiRenderer ui;
    EXPECT_FALSE(ui.Init());
    EXPECT_FALSE(ui.initialized());
    EXPECT_NE(ui.error().find("GL context"), std::string::npos) << ui.error();
    Scene scene;
    ui.Draw(scene, 640, 360);
    ui.Shutdown();
}

}  // namespace
}  // namespace ph
