#pragma once
// Listener lists for UI events (a button's click, a slider's value) and authored calls.

#include "platform/scene/game_object.h"
#include "platform/scene/ref.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ph {

template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({++lastId_, std::move(listener)});
        return lastId_;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    // Listeners added or removed by a listener take effect from the next Invoke.
    void Invoke(Args... args) const {
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    int lastId_ = 0;
};

// A call bound in authored UI: delivers OnMessage(method, argument) to every component of target.
struct UiCall {
    static constexpr const char* kStructName = "UiCall";
    Ref<GameObject> target;
    std::string method;
    std::string argument;

    template <class B>
    static void Describe(B& b) {
        b.Field("target", &UiCall::target)
            .Field("method", &UiCall::method)
            .Field("argument", &UiCall::argument);
    }
};

// Runs the calls in order; a call that no component accepts is logged once per invoke.
void InvokeUiCalls(const std::vector<UiCall>& calls);

}  // namespace ph
