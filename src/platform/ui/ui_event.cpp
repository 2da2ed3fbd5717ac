/*
 * Delivers authored calls to the components of their target objects and warns about those with no
 * taker.
 */
#include "platform/ui/ui_event.h"

#include "platform/scene/component.h"
#include "platform/scene/debug_log.h"
#include "platform/scene/scene.h"

#include <memory>

namespace ph {

void InvokeUiCalls(const std::vector<UiCall>& calls) {
    for (const UiCall& call : calls) {
        GameObject* target = call.target.get();
        bool taken = false;
        if (target) {
            // The pointers are copied first, so a handler that adds components to the target does
            // not disturb this loop.
            std::vector<Component*> components;
            for (const auto& c : target->components()) components.push_back(c.get());
            // Eligibility is tested just before each delivery, and one taker does not stop the
            // others from being asked.
            for (Component* c : components)
                if (Scene::ReceivesEvents(*c) && c->OnMessage(call.method, call.argument)) taken = true;
        }
        if (!taken)
            Debug::LogWarning("UI call " + call.method + " on " +
                              (target ? target->name() : std::string("(no object)")) +
                              ": no component took it");
    }
}

}  // namespace ph
