/*
 * Messages enter at the back and leave at the front, and the last one taken is kept aside so that
 * ReturnEvent can undo the pop.
 */
#include "core/game_event.h"

namespace ph {

void GameEvent::PushEvent(const std::string& eventTag, const std::string& context) {
    events.push_back({eventTag, context});
}

namespace {

bool Same(const GameEvent::Event& e, const std::string& eventTag, const std::string& context) {
    return e.eventTag == eventTag && e.context == context;
}

}  // namespace

void GameEvent::PushEventOnce(const std::string& eventTag, const std::string& context) {
    // A message on screen has already left the queue, so searching the queue alone would miss it.
    if (onScreen && Same(*onScreen, eventTag, context)) return;
    for (const Event& e : events)
        if (Same(e, eventTag, context)) return;
    PushEvent(eventTag, context);
}

void GameEvent::SetOnScreen(std::optional<Event> shown) { onScreen = std::move(shown); }

std::optional<GameEvent::Event> GameEvent::PopEvent() {
    if (events.empty()) return std::nullopt;
    lastEvent = std::move(events.front());
    events.pop_front();
    // Returns a copy, because lastEvent must keep its text for ReturnEvent.
    return lastEvent;
}

void GameEvent::ReturnEvent() {
    if (!lastEvent) return;
    events.push_front(std::move(*lastEvent));
    // A moved-from optional still counts as filled, so without the reset a second call would queue
    // a hollow event.
    lastEvent.reset();
}

void GameEvent::Close() {
    events.clear();
    lastEvent.reset();
    onScreen.reset();
}

}  // namespace ph
