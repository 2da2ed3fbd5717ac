#pragma once
// The bridge to the application that hosts the game (the Android activity on phones, a stand-in on
// desktop and in tests). The game calls host methods by name with string arguments and gets nothing
// back; the host answers later, if at all, by sending a named message with one string argument to a
// scene object found by name, which every live component on that object receives through
// Component::OnMessage.

#include <string>
#include <vector>

namespace ph {

class Scene;

class HostBridge {
public:
    HostBridge() = default;
    virtual ~HostBridge();
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // The host the game talks to. Never null: without SetCurrent it is a process-wide DesktopHost.
    static HostBridge& Current();
    // Not owned; the caller keeps it alive while it is current. Null goes back to the default.
    static void SetCurrent(HostBridge* host);

    // Calls a host method; every call writes one debug log line.
    void Call(const std::string& method, const std::vector<std::string>& args = {});

    // Where reports are delivered (the live scene; not owned).
    void SetReportScene(Scene* scene) { reportScene_ = scene; }
    Scene* reportScene() const { return reportScene_; }

    // Advances the host's own work (a stand-in advert), in unscaled seconds; the app calls it every frame.
    virtual void Update(float /*unscaledDt*/) {}

    // Sends message(arg) to the active object named objectName in the report scene. A missing scene
    // or object, an empty name or a message nobody handles is logged as an error; returns whether a
    // component took the message.
    bool Report(const std::string& objectName, const std::string& message, const std::string& arg);

protected:
    virtual void OnCall(const std::string& method, const std::vector<std::string>& args) = 0;

private:
    Scene* reportScene_ = nullptr;
};

}  // namespace ph
