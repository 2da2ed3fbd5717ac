/*
 * Carries messages both ways between the game and its host. Call logs and then hands over to the
 * subclass's OnCall; Report looks the object up in the report scene and offers the message to its
 * components. SetReportScene has to come before any report, or the report is refused.
 */
#include "platform/host/host_bridge.h"

#include "platform/host/desktop_host.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"

namespace ph {
namespace {

HostBridge* current = nullptr;

}  // namespace

HostBridge::~HostBridge() {
    // A host destroyed while current unregisters itself, so Current() returns to the default
    // rather than to a dangling pointer.
    if (current == this) current = nullptr;
}

HostBridge& HostBridge::Current() {
    if (current) return *current;
    static DesktopHost fallback;
    return fallback;
}

void HostBridge::SetCurrent(HostBridge* host) { current = host; }

void HostBridge::Call(const std::string& method, const std::vector<std::string>& args) {
    std::string line = "host call " + method + "(";
    for (size_t i = 0; i < args.size(); ++i) line += (i ? ", \"" : "\"") + args[i] + "\"";
    Debug::Log(line + ")");
    OnCall(method, args);
}

bool HostBridge::Report(const std::string& objectName, const std::string& message, const std::string& arg) {
    const std::string what = "host report " + message + "(\"" + arg + "\") to \"" + objectName + "\"";
    if (objectName.empty() || message.empty()) {
        Debug::LogError(what + ": empty object or message name");
        return false;
    }
    if (!reportScene_) {
        Debug::LogError(what + ": no scene to deliver to");
        return false;
    }
    GameObject* target = reportScene_->Find(objectName);
    if (!target) {
        Debug::LogError(what + ": no such object");
        return false;
    }
    Debug::Log(what);
    // Copy first: a receiver may add or remove components.
    std::vector<Component*> receivers;
    for (const auto& c : target->components())
        if (Scene::ReceivesEvents(*c)) receivers.push_back(c.get());
    bool handled = false;
    for (Component* c : receivers)
        if (Scene::ReceivesEvents(*c)) handled = c->OnMessage(message, arg) || handled;
    // An earlier receiver's OnMessage may have changed whether this one is eligible, hence the
    // second test above; OnMessage stands left of the || so it runs even after another component
    // has handled the message.
    if (!handled) Debug::LogError(what + ": no component handles it");
    return handled;
}

}  // namespace ph
