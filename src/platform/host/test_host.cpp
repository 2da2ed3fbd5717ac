/*
 * Filters the recorded calls by exact method name, returning copies that outlive ClearCalls.
 */
#include "platform/host/test_host.h"

namespace ph {

std::vector<TestHost::Call> TestHost::CallsOf(const std::string& method) const {
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.method == method) out.push_back(c);
    return out;
}

}  // namespace ph
