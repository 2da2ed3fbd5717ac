#pragma once
// The browser's side of the host bridge (web_host_bridge.cpp, browser build only): a web or WebView
// host fills in the page's window.PesthouseHost object (see src/platform/web/shell.js) and gets the
// game's host calls; it reports back through PesthouseHost.report(object, message, arg).

#include <string>
#include <vector>

namespace ph {

// True when the page's host has a function for method and took the call; false leaves the call to
// the stand-in (the desktop host's advert card).
bool WebHostTakes(const std::string& method, const std::vector<std::string>& args);

}  // namespace ph
