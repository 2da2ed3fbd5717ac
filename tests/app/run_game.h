#pragma once
// Runs the built game as a player would start it, with its own command line, and collects what it
// printed.

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace ph::test {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

inline RunResult RunGame(const std::string& args) {
    RunResult r;
    const std::string cmd = std::string(PESTHOUSE_EXE) + " " + args + " 2>&1";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) r.output += buf;
    const int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace ph::test
