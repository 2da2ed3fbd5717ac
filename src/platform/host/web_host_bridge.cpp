#include "platform/host/web_host_bridge.h"

#include "platform/host/host_bridge.h"

#include <emscripten.h>

namespace ph {

namespace {

// clang-format off
// Arguments travel as one string split on U+001F (no host argument contains it).
EM_JS(int, ph_web_host_call, (const char* method, const char* joinedArgs), {
    const host = window.PesthouseHost;
    const name = UTF8ToString(method);
    if (!host || typeof host[name] !== 'function') return 0;
    const text = UTF8ToString(joinedArgs);
    const args = text.length ? text.split(String.fromCharCode(31)) : [];
    try {
        host[name].apply(host, args);
    } catch (e) {
        console.error('pesthouse: the page host failed in ' + name + ':', e);
    }
    return 1;
});
// clang-format on

}  // namespace

bool WebHostTakes(const std::string& method, const std::vector<std::string>& args) {
    std::string joined;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) joined += '\x1f';
        joined += args[i];
    }
    return ph_web_host_call(method.c_str(), joined.c_str()) != 0;
}

}  // namespace ph

// The page's one way back: PesthouseHost.report(object, message, arg) lands here. Missing pieces
// arrive as empty strings and are refused and logged by Report, as on the desktop.
extern "C" EMSCRIPTEN_KEEPALIVE int ph_host_report(const char* object, const char* message, const char* arg) {
    return ph::HostBridge::Current().Report(object ? object : "", message ? message : "", arg ? arg : "") ? 1
                                                                                                          : 0;
}
