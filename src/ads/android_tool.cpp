/*
 * Sends named calls to the host and turns its text reports into callbacks. CallAdEvent fills the
 * slot of an advert type and then calls the host; the report comes in through OnMessage, is parsed
 * back to a slot number and runs that slot's callback if a request is pending. One static pointer
 * holds the live bridge: OnCreate sets it and OnDestroy clears it, together with the scene that
 * receives reports.
 */
#include "ads/android_tool.h"

#include "platform/host/host_bridge.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <charconv>

namespace ph {
namespace {

// Reports come from outside the game: quote at most this much of one in the log.
constexpr size_t kQuoteLimit = 40;

std::string Quote(const std::string& s) {
    return "\"" + (s.size() > kQuoteLimit ? s.substr(0, kQuoteLimit) + "..." : s) + "\"";
}

// Plain decimal only: no sign, no spaces, no trailing characters.
bool ParseType(const std::string& s, int& out) {
    // Nine digits at most keep the value below the limit of a 32-bit int, so the conversion cannot
    // overflow.
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// Fills in the first "{0}" only; a pattern without one comes back unchanged.
std::string Replace0(const char* pattern, const std::string& value) {
    std::string text = pattern;
    if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

const char* AndroidTool::TypeName(AndroidToolEnum type) {
    switch (type) {
        case AndroidToolEnum::None:
            return "None";
        case AndroidToolEnum::AllVideo:
            return "AllVideo";
    }
    return "?";
}

// The scene matters only when no bridge exists yet; later calls return the existing one whatever
// scene they pass.
AndroidTool& AndroidTool::single(Scene& scene) {
    if (_single) return *_single;
    GameObject* object = scene.NewObject(objName);
    scene.DontDestroyOnLoad(object);
    object->AddComponent<AndroidTool>();  // its creation hook stores it
    return *_single;
}

void AndroidTool::OnCreate() {
    if (_single && _single != this) {
        Debug::LogWarning("AndroidTool: a second bridge is ignored");
        return;
    }
    _single = this;
    for (Entry& e : actions) e = Entry{};
    // Reports go to the scene that holds the bridge's object.
    if (Scene* s = scene()) HostBridge::Current().SetReportScene(s);
}

void AndroidTool::OnDestroy() {
    // A second bridge that was ignored on creation must not clear the first one's pointer when it
    // goes.
    if (_single != this) return;
    _single = nullptr;
    if (HostBridge::Current().reportScene() == scene()) HostBridge::Current().SetReportScene(nullptr);
}

bool AndroidTool::OnMessage(const std::string& name, const std::string& arg) {
    // Any other message is left unhandled. A report counts as handled even when it is then
    // rejected.
    if (name != kReport) return false;
    AdSuccessCallBack(arg);
    return true;
}

void AndroidTool::CallAdEvent(AndroidToolEnum type, AdCallBack callBack) {
    const size_t t = static_cast<size_t>(type);
    if (t >= kTypes) return;
    // The slot is filled before the host is called, so a report that arrives during the call
    // already finds its callback and pending mark.
    actions[t].callBack = std::move(callBack);
    actions[t].pending = true;
    Debug::Log(Replace0("视频广告{0}", TypeName(type)));
    // The type travels as its number in decimal, "1" for AllVideo, the same form the report is
    // parsed from.
    HostBridge::Current().Call(gameVideo1, {std::to_string(t)});
}

void AndroidTool::RemoveEvent(AndroidToolEnum type) {
    const size_t t = static_cast<size_t>(type);
    if (t < kTypes) actions[t] = Entry{};
}

bool AndroidTool::reportPending(AndroidToolEnum type) const {
    const size_t t = static_cast<size_t>(type);
    return t < kTypes && actions[t].pending;
}

void AndroidTool::Ad2Func() {
    Debug::Log("插屏广告");
    HostBridge::Current().Call(gameVideo2);
}

void AndroidTool::KeFu() {
    Debug::Log("Kefu");
    HostBridge::Current().Call("KeFu");
}

void AndroidTool::MoreGame() {
    Debug::Log("MoreGame");
    HostBridge::Current().Call("MoreGame");
}

void AndroidTool::QuitGame() {
    Debug::Log("QuitGame");
    HostBridge::Current().Call("QuitGame");
}

void AndroidTool::AdSuccessCallBack(const std::string& iStr) {
    int t = 0;
    if (!ParseType(iStr, t)) {
        Debug::LogError("AdSuccessCallBack: not an advert type: " + Quote(iStr));
        return;
    }
    // With two slots only 0 and 1 pass; a report of "2" is logged and dropped.
    if (t < 0 || static_cast<size_t>(t) >= kTypes) {
        Debug::LogError(Replace0("此委托没有数据{0}", std::to_string(t)));
        return;
    }
    Entry& entry = actions[static_cast<size_t>(t)];
    const std::string name = TypeName(static_cast<AndroidToolEnum>(t));
    if (!entry.callBack) {
        Debug::LogError(Replace0("此委托没有数据{0}", name));
        return;
    }
    // The callback stays in its slot after it has run, so this mark, not the callback, is what
    // stops a repeated report.
    if (!entry.pending) {
        Debug::LogError("AdSuccessCallBack: no " + name + " advert was requested; nothing granted");
        return;
    }
    // Cleared before the callback runs: if the callback requests another advert, that sets the
    // mark again, and clearing it afterwards would lose the new request.
    entry.pending = false;
    // A copy: the callback may request the next advert and replace itself.
    const AdCallBack run = entry.callBack;
    run();
}

}  // namespace ph
