/*
 * Keeps one process-wide list, built on first use; Lines returns a live reference that later Note
 * and Clear calls change.
 */
#include "app/run_log.h"

namespace ph::RunLog {
namespace {
std::vector<std::string>& Storage() {
    static std::vector<std::string> lines;
    return lines;
}
}  // namespace

void Note(std::string line) { Storage().push_back(std::move(line)); }
const std::vector<std::string>& Lines() { return Storage(); }
void Clear() { Storage().clear(); }

}  // namespace ph::RunLog
