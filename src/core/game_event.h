#pragma once
// The process-wide queue of on-screen tips, oldest first. Anything may queue a tip with
// PushEvent("tips", text); the HUD takes one at a time. It lives across scene loads until Close()
// (going back to the main menu), so a game's pending tips never show in the next one.
// Main thread only. PushEvent queues every message; PushEventOnce is for messages that can come
// again faster than the banner shows them (a press's answer, a unit of blood, being found or
// watched), so that they never pile up ahead of the rest.

#include <deque>
#include <optional>
#include <string>

namespace ph {

class GameEvent {
public:
    struct Event {
        std::string eventTag;  // the kind of message; every caller uses "tips"
        std::string context;   // the text to show
    };

    static void PushEvent(const std::string& eventTag, const std::string& context);
    // As PushEvent, unless the same message is on screen or already waiting: a burst of one message
    // shows once and does not hold back those queued after it.
    static void PushEventOnce(const std::string& eventTag, const std::string& context);
    // The HUD says which message its banner shows (nothing once it has played out).
    static void SetOnScreen(std::optional<Event> shown);
    // The oldest message, removed; nothing when the queue is empty.
    static std::optional<Event> PopEvent();
    // Puts the message of the last pop back at the head of the queue (once per pop); messages
    // queued since stay behind it. Does nothing when there is no pop to undo.
    static void ReturnEvent();
    // Drops every message and the undo.
    static void Close();
    // Messages queued and not yet taken.
    static int count() { return static_cast<int>(events.size()); }

private:
    static inline std::deque<Event> events;
    static inline std::optional<Event> lastEvent;
    static inline std::optional<Event> onScreen;
};

}  // namespace ph
