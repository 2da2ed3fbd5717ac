#pragma once
// Shared by the build-time generators, which write into content/ while several build folders may
// run them at once.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ph::gen {

// Creates the output folder; says why not on stderr, naming the tool.
inline bool MakeOutputDir(const std::filesystem::path& dir, const char* tool) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) std::fprintf(stderr, "%s: cannot create %s: %s\n", tool, dir.c_str(), ec.message().c_str());
    return !ec;
}

// `write` fills a file beside `path` whose name is this process's own, which is then renamed over
// `path`: a reader never sees half a file, and two generators never write the same temporary.
inline bool WriteReplacing(const std::filesystem::path& path,
                           const std::function<bool(const std::filesystem::path& temp)>& write) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict, falsely) about "." + std::string.
    std::string suffix = ".";
    suffix += std::to_string(::getpid());
    suffix += ".part";
    std::filesystem::path temp = path;
    temp += suffix;
    std::error_code ec;
    if (!write(temp)) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace ph::gen
