#pragma once
// What happened during a run, in words, for the end-of-run report of headless runs and bots.

#include <string>
#include <vector>

namespace ph::RunLog {

void Note(std::string line);
const std::vector<std::string>& Lines();
void Clear();

}  // namespace ph::RunLog
