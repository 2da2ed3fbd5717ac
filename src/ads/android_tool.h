#pragma once
// The game's bridge to the application that hosts it: calls host methods by name (adverts, customer
// service, quitting) and takes the host's report that a rewarded video was watched to its end.
//
// One bridge per run, on its own object "AndroidObj" that survives scene loads; the host addresses its
// reports to that object. A report is only trusted against a request the game made: each request for a
// type leaves one report pending, and a report runs the type's callback only while one is pending. A
// report that is not a number, names no type, has no callback or has nothing pending is logged and
// grants nothing, so a host that reports twice (or a flood of reports) never pays twice. A second
// request before the report replaces the first: one report is awaited per type, and it grants what
// the latest request asked for.

#include "platform/scene/component.h"

#include <array>
#include <functional>
#include <string>

namespace ph {

enum class AndroidToolEnum { None = 0, AllVideo = 1 };

class AndroidTool : public Component {
public:
    using AdCallBack = std::function<void()>;

    static constexpr const char* objName = "AndroidObj";
    static constexpr const char* gameVideo1 = "GameVideo1";  // host: show a rewarded video
    static constexpr const char* gameVideo2 = "ChaPing";     // host: show an interstitial advert
    static constexpr const char* kReport = "AdSuccessCallBack";

    // The bridge, made on first use in scene (an object "AndroidObj" kept across loads).
    static AndroidTool& single(Scene& scene);
    // The bridge if one exists.
    static AndroidTool* existing() { return _single; }

    // Registers the callback for the type (replacing an earlier one) and asks the host for a rewarded video.
    void CallAdEvent(AndroidToolEnum type, AdCallBack callBack);
    // Drops the type's callback (and any report still awaited for it).
    void RemoveEvent(AndroidToolEnum type);
    void Ad2Func();
    void KeFu();
    void MoreGame();
    void QuitGame();
    // The host's report: iStr is the advert type's number in decimal.
    void AdSuccessCallBack(const std::string& iStr);

    // A rewarded video of the type was requested and its report has not come yet.
    bool reportPending(AndroidToolEnum type) const;

    void OnCreate() override;
    void OnDestroy() override;
    bool OnMessage(const std::string& name, const std::string& arg) override;

    static const char* TypeName(AndroidToolEnum type);

private:
    static constexpr size_t kTypes = 2;
    static inline AndroidTool* _single = nullptr;

    struct Entry {
        AdCallBack callBack;
        bool pending = false;
    };
    std::array<Entry, kTypes> actions;
};

}  // namespace ph
