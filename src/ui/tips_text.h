#pragma once
// The loading screen's tips of one mode: an authored data asset (content/tips/<name>.json) with the
// tips and the index of the one to show first. The index moves on at run time and outlives scene
// loads for as long as the program runs; it is not saved.

#include <string>
#include <vector>

namespace ph {

struct TipsText {
    std::string name;
    int startIndex = 0;
    std::vector<std::string> text;  // at least one tip

    // The asset of that name, read once per run; null (with one log line) when it cannot be read or
    // holds no tip.
    static TipsText* Get(const std::string& name);
    // Forgets every asset read (tests start each run afresh).
    static void ClearAll();
};

}  // namespace ph
