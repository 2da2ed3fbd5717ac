/*
 * Reads process figures from /proc, the system clocks and the allocator. The resident-memory
 * getters share one lookup by key in the status file, while the per-library figure adds up the
 * process's individual mappings. Each call reads afresh, so two results are never from quite the
 * same moment.
 */
#include "app/process_stats.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ph {
namespace {

// The key includes its colon and must begin the line; strtoull then skips the padding and stops
// before the unit. A missing key or file gives 0.
uint64_t StatusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(in, line))
        if (line.compare(0, n, key) == 0) return std::strtoull(line.c_str() + n, nullptr, 10);
    return 0;
}

}  // namespace

double SecondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and parentheses: fields are counted after its last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0.0;
    // Skipping the parenthesis and a space lands on field 3, the state; field 22 is the start time
    // in ticks since boot.
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double up = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    // At 100 ticks a second, a start of 12345 ticks is 123.45 s after boot; with the boot clock at
    // 125.00 the answer is 1.55 s.
    return startTicks && ticks > 0 ? up - static_cast<double>(startTicks) / ticks : 0.0;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

uint64_t ResidentKb() { return StatusKb("VmRSS:"); }
uint64_t PeakResidentKb() { return StatusKb("VmHWM:"); }
uint64_t ResidentAnonymousKb() { return StatusKb("RssAnon:"); }
uint64_t ResidentFileKb() { return StatusKb("RssFile:"); }

uint64_t ResidentOfFilesKb(std::initializer_list<const char*> names) {
    std::ifstream in("/proc/self/smaps");
    std::string line;
    bool counting = false;
    uint64_t kb = 0;
    while (std::getline(in, line)) {
        // A mapping's first line starts with its address range in hex; its fields follow.
        const size_t dash = line.find('-');
        // The dash must come before the first space, because a hex first letter alone would also
        // match a field such as "Anonymous:".
        if (dash != std::string::npos && dash > 0 && line.find(' ') > dash &&
            std::isxdigit(static_cast<unsigned char>(line[0]))) {
            // Cleared at each header, so a mapping without a path is not counted under the
            // previous one's match. A path matching two names still counts once.
            counting = false;
            const size_t slash = line.find('/');
            if (slash != std::string::npos)
                for (const char* name : names)
                    counting = counting || line.find(name, slash) != std::string::npos;
        } else if (counting && line.compare(0, 4, "Rss:") == 0) {
            kb += std::strtoull(line.c_str() + 4, nullptr, 10);
        }
    }
    return kb;
}

uint64_t HeapInUseKb() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    // Blocks the allocator maps separately are not part of uordblks, so hblkhd is added.
    return (m.uordblks + m.hblkhd) / 1024;
#else
    return 0;
#endif
}

}  // namespace ph
