#pragma once
// A host for tests: records every call and delivers host reports only when the test asks.

#include "platform/host/host_bridge.h"

#include <string>
#include <vector>

namespace ph {

class TestHost : public HostBridge {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };

    const std::vector<Call>& calls() const { return calls_; }
    // Calls of one method, oldest first.
    std::vector<Call> CallsOf(const std::string& method) const;
    void ClearCalls() { calls_.clear(); }

    // As if the host had sent message(arg) to objectName; see HostBridge::Report.
    bool Deliver(const std::string& objectName, const std::string& message, const std::string& arg) {
        return Report(objectName, message, arg);
    }

protected:
    void OnCall(const std::string& method, const std::vector<std::string>& args) override {
        calls_.push_back({method, args});
    }

private:
    std::vector<Call> calls_;
};

}  // namespace ph
