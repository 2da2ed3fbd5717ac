// The game as a player starts it: the title screen, whatever state the saved data is in.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

RunResult RunGame(const std::string& args) {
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

// A store that is not a database at all (a disk fault, a half-copied backup): set aside, and the
// menu starts with a fresh one.
TEST(MenuStart, ADamagedStoreIsMovedAsideAndTheTitleScreenStarts) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / ("ph_damaged_store_" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    {
        std::ofstream junk(data / "prefs.db", std::ios::binary);
        for (int i = 0; i < 4096; ++i) junk.put(static_cast<char>((i * 7919) & 0xff));
    }
    const RunResult r = RunGame("--headless --scene MainMenu --seconds 1 --data-dir " + data.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("headless run of MainMenu"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::exists(data / "prefs.db.damaged-1")) << r.output;
    EXPECT_TRUE(fs::exists(data / "prefs.db"));
    // The fresh store is a good one: the next start finds nothing to set aside.
    const RunResult again = RunGame("--headless --scene MainMenu --seconds 1 --data-dir " + data.string());
    EXPECT_EQ(again.exitCode, 0) << again.output;
    EXPECT_FALSE(fs::exists(data / "prefs.db.damaged-2"));
    fs::remove_all(data);
}

}  // namespace
