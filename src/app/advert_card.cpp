/*
 * Builds a full-screen advert panel from scene objects and drives it from the desktop host's
 * state. Attach makes a root that outlives scene loads and puts the component there, with the
 * visible panel as a child, so hiding the panel never deactivates the object that has to show it
 * again. A tick advances the host first and reads its state afterwards, so panel and countdown
 * reflect the time just added.
 */
#include "app/advert_card.h"

#include "ads/ads_manager.h"
#include "platform/host/desktop_host.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "ui/texts.h"

#include <cmath>
#include <string>

namespace ph {
namespace {

constexpr int kSortOrder = 1000;  // over every screen of the game

// Both anchors share one point, so size is the full extent and position an offset from that point
// of the parent.
RectTransform* Place(GameObject* o, Vec2 anchor, Vec2 position, Vec2 size) {
    auto* rect = o->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

Text* Label(Scene& scene, GameObject* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
            float fontSize, const std::string& text) {
    GameObject* o = scene.NewObject(name, &parent->transform());
    Place(o, anchor, position, size);
    Text* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = Vec4(1.f, 0.97f, 0.9f, 1.f);
    return t;
}

// Null when the current host is of another kind, so callers have to test the result.
DesktopHost* Desktop() { return dynamic_cast<DesktopHost*>(&HostBridge::Current()); }

}  // namespace

HostAdvertCard* HostAdvertCard::Attach(Scene& scene) {
    GameObject* root = scene.NewObject("HostAdvert");
    scene.DontDestroyOnLoad(root);
    auto* card = root->AddComponent<HostAdvertCard>();

    GameObject* panel = scene.NewObject("AdvertCard", &root->transform());
    panel->AddComponent<Canvas>()->sortOrder = kSortOrder;
    panel->AddComponent<RectTransform>()->SetStretch();
    // The backdrop is a raycast target: touches on the card never reach the game below.
    auto* backdrop = panel->AddComponent<UiImage>();
    backdrop->color = Vec4(0.05f, 0.06f, 0.09f, 0.96f);

    Label(scene, panel, "Title", Vec2(0.5f), Vec2(0.f, 120.f), Vec2(1400.f, 140.f), 110.f, "广告");
    Label(scene, panel, "Note", Vec2(0.5f), Vec2(0.f, -10.f), Vec2(1400.f, 80.f), 44.f,
          "桌面版的广告替身：看完即可领取奖励");
    Text* countdown =
        Label(scene, panel, "Countdown", Vec2(0.5f), Vec2(0.f, -120.f), Vec2(600.f, 90.f), 64.f, "");

    GameObject* close = scene.NewObject("Close", &panel->transform());
    Place(close, Vec2(1.f, 1.f), Vec2(-130.f, -90.f), Vec2(200.f, 100.f));
    auto* face = close->AddComponent<UiImage>();
    face->sprite = "RoundedRect";
    face->color = Vec4(0.3f, 0.3f, 0.34f, 1.f);
    Button* button = close->AddComponent<Button>();
    Label(scene, close, "CloseText", Vec2(0.5f), Vec2(0.f), Vec2(200.f, 100.f), 44.f, "关闭");
    // Looks the host up at the click instead of capturing a pointer that would have to stay valid.
    button->onClick.AddListener([] {
        if (DesktopHost* host = Desktop()) host->CloseAdvert();
    });

    card->card_ = panel->ref();
    card->countdown_ = countdown->RefTo(countdown);
    card->close_ = button->RefTo(button);
    card->Show(false);
    return card;
}

void HostAdvertCard::Show(bool shown) {
    // Runs every tick, so SetActive is called only when the state really changes.
    if (GameObject* panel = card_.get(); panel && panel->activeSelf() != shown) panel->SetActive(shown);
}

void HostAdvertCard::OnTick() {
    // Unscaled: the advert runs while the game is paused behind it.
    HostBridge::Current().Update(Time::unscaledDeltaTime());
    DesktopHost* host = Desktop();
    // Without a desktop host this is false and the card stays hidden.
    const bool playing = host && host->advertState() == DesktopHost::AdvertState::Playing;
    Show(playing);
    if (!playing) return;
    // Rounded up: 4.2 s left reads 5, and 0 does not appear while time remains.
    if (Text* t = countdown_.get())
        t->text = std::to_string(static_cast<int>(std::ceil(host->advertRemaining()))) + " " +
                  Texts::Translate("秒后可领取奖励");
}

bool AttachHostAdverts(Scene& scene, bool instant, const std::string& watchType) {
    // Set before the request below, so that the very first advert already has zero length.
    if (DesktopHost* host = Desktop(); host && instant) host->advertSeconds = 0.f;
    HostAdvertCard::Attach(scene);
    // With no type there is nothing to request, so a scene without an AdsManager still counts as
    // success.
    if (watchType.empty()) return true;
    AdsManager* ads = nullptr;
    // The callback does not end the visit, so the null test keeps the first manager found.
    scene.ForEachLiveComponent([&](Component& c) {
        if (!ads) ads = dynamic_cast<AdsManager*>(&c);
    });
    if (!ads) {
        Debug::LogError("--watch-advert: the scene has no AdsManager");
        return false;
    }
    ads->WatchVideoAdGetProp(watchType);
    return true;
}

}  // namespace ph
