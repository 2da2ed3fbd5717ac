#include "core/game_event.h"

namespace ph {

void GameEvent::PushEvent(const std::string& eventTag, const std::string& context) {
    events.push_back({eventTag, context});
}

std::optional<GameEvent::Event> GameEvent::PopEvent() {
    if (events.empty()) return std::nullopt;
    lastEvent = std::move(events.front());
    events.pop_front();
    return lastEvent;
}

void GameEvent::ReturnEvent() {
    if (!lastEvent) return;
    events.push_front(std::move(*lastEvent));
    lastEvent.reset();
}

void GameEvent::Close() {
    events.clear();
    lastEvent.reset();
}

}  // namespace ph
