// The game as a player starts it: the title screen, whatever state the saved data is in.
#include "run_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ph::test::RunGame;
using ph::test::RunResult;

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
