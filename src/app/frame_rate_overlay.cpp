#include "app/frame_rate_overlay.h"

#include "platform/input/input.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace ph {
namespace {

constexpr const char* kPrefKey = "ShowFrameRate";

}  // namespace

FrameRateOverlay* FrameRateOverlay::Attach(Scene& scene, bool log) {
    GameObject* root = scene.NewObject("FrameRate");
    // The counter belongs to the run, not to a scene: it stays when the menu loads a game.
    scene.DontDestroyOnLoad(root);
    // Over every screen of the game, at the bottom edge between the joystick and the action
    // buttons, where it covers none of the HUD.
    root->AddComponent<Canvas>()->sortOrder = 1000;
    GameObject* label = scene.NewObject("FrameRateText", &root->transform());
    auto* rect = label->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = Vec2(0.5f, 0.f);
    rect->anchoredPosition = Vec2(0.f, 12.f);
    rect->sizeDelta = Vec2(640.f, 80.f);
    Text* text = label->AddComponent<Text>();
    text->fontSize = 30.f;
    text->alignment = TextAnchor::LowerCenter;
    text->wrap = false;
    text->color = Vec4(1.f, 1.f, 0.6f, 1.f);
    auto* overlay = root->AddComponent<FrameRateOverlay>();
    overlay->text_ = text->RefTo(text);
    overlay->log = log;
    return overlay;
}

void FrameRateOverlay::OnStart() {
    shown = Preferences::Global().GetInt(kPrefKey, 0) != 0;
    if (text_) text_->gameObject().SetActive(shown);
}

void FrameRateOverlay::Toggle() {
    shown = !shown;
    Preferences::Global().SetInt(kPrefKey, shown ? 1 : 0);
    if (text_) text_->gameObject().SetActive(shown);
}

void FrameRateOverlay::OnTick() {
    if (Input::GetKeyDown(Key::F3)) Toggle();
    // Wall-clock time: a headless run's game clock steps a fixed 1/60 s whatever the machine does.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (windowStart_ < 0.0) windowStart_ = lastFrame_ = now;
    ++frames_;
    worst_ = std::max(worst_, now - lastFrame_);
    lastFrame_ = now;
    const double span = now - windowStart_;
    if (span < 1.0) return;
    fps_ = static_cast<float>(frames_ / span);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.0f fps  %.1f ms mean  %.1f ms worst", fps_, 1000.0 * span / frames_,
                  1000.0 * worst_);
    line_ = buf;
    // Where the player is, for whoever tests a route by hand (and the browser test, from the log).
    std::string where;
    if (GameObject* player = scene()->FindWithTag("Player")) {
        const Vec3 p = player->transform().position();
        std::snprintf(buf, sizeof buf, "player at %.2f, %.2f, %.2f", p.x, p.y, p.z);
        where = buf;
    }
    if (text_) text_->text = where.empty() ? line_ : line_ + "\n" + where;
    if (log)
        std::printf("fps: %s%s%s\n", line_.c_str(), where.empty() ? "" : "  ", where.c_str()),
            std::fflush(stdout);
    windowStart_ = now;
    frames_ = 0;
    worst_ = 0.0;
}

}  // namespace ph
