#pragma once
// A component that writes every hook it receives into a shared log, for order tests.

#include "platform/scene/scene.h"

#include <string>
#include <vector>

namespace ph::test {

struct HookLog {
    std::vector<std::string> lines;
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
    // Index of the first line, or -1.
    int IndexOf(const std::string& line) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    }
};

class Recorder : public Component {
public:
    Recorder(HookLog& log, std::string id) : log_(log), id_(std::move(id)) {}
    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnTick() override { Note("tick"); }
    void OnLateTick() override { Note("late"); }
    void OnFixedTick() override { Note("fixed"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* hook) { log_.lines.push_back(id_ + "." + hook); }
    HookLog& log_;
    std::string id_;
};

}  // namespace ph::test
