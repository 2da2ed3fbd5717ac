/*
 * Starts the built game as a child process through RunGame and judges it by exit code and by text
 * found in its combined stdout and stderr, so the wording of the reports is pinned along with the
 * behaviour. The data directories and temporary files carry this process's id, which keeps test
 * processes running side by side from sharing saved state or caches. Failure messages stream the
 * whole output, since it is the main view into what the child did. The command line test at the
 * end works differently: it calls ParseCommandLine directly on argument arrays built by hand.
 */
#include "app/command_line.h"
#include "run_game.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ph {
namespace {

using test::RunGame;
using test::RunResult;

TEST(AppTest, HeadlessRunOfTheSandboxPrintsItsReport) {
    const RunResult r = RunGame("--headless --scene Sandbox --seconds 2 --data-dir " +
                                std::filesystem::temp_directory_path().string() + "/ph_app_data_" +
                                std::to_string(::getpid()));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("headless run of Sandbox: 2.0 game seconds"), std::string::npos) << r.output;
    // Two game seconds at 60 frames a second make 120 frames, while 100 fixed steps mean one step
    // per 0.02 s. The two counters advance at different rates, so a change to either rate shows
    // here.
    EXPECT_NE(r.output.find("frames 120, fixed steps 100"), std::string::npos) << r.output;
    // The cost itself depends on the machine, so only its label is checked.
    EXPECT_NE(r.output.find("frame cost: mean"), std::string::npos) << r.output;
}

TEST(AppTest, ABrokenSceneExitsNonZeroNamingTheFileAndJsonPath) {
    const auto path =
        std::filesystem::temp_directory_path() / ("ph_broken_scene_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary that dies at the end of this statement, so the file is flushed and
    // closed before the game opens it. The JSON is well formed; the fault is a string where a
    // vector belongs, in the first component of the first object, hence the path with two zero
    // indices below.
    std::ofstream(path)
        << R"({"objects": [ {"name": "A", "components": [ {"type": "BoxCollider", "size": "big"} ]} ]})";
    const RunResult r = RunGame("--headless --scene " + path.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find(path.string()), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("$.objects[0].components[0].size"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("expected [x, y, z]"), std::string::npos) << r.output;
    std::filesystem::remove(path);
}

TEST(AppTest, BadCommandLinesAndScenePathsFailClearlyWithoutHanging) {
    const std::string pid = std::to_string(::getpid());
    // The directory and the FIFO both have names ending in .json, so they have to be told from a
    // scene by their file type.
    const auto dir = std::filesystem::temp_directory_path() / ("ph_scene_dir_" + pid + ".json");
    std::filesystem::create_directories(dir);
    const auto fifo = std::filesystem::temp_directory_path() / ("ph_scene_fifo_" + pid + ".json");
    // mkfifo fails if the path exists, so a leftover from an earlier process with the same id has
    // to go first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Exit code 2 goes with a refused command line and 1 with a scene path that parsed but could
    // not be used.
    const struct {
        std::string args;
        int exitCode;
        const char* mentions;
    } cases[] = {
        {"--headless --seconds nan", 2, "--seconds needs a number"},
        {"--headless --seconds inf", 2, "--seconds needs a number"},
        {"--headless --seconds 1e30", 2, "--seconds needs a number"},
        {"--headless --scene /dev/zero", 1, "not a regular file"},
        {"--headless --scene " + dir.string(), 1, "is a directory"},
        {"--headless --scene " + fifo.string(), 1, "not a regular file"},
    };
    for (const auto& c : cases) {
        // RunGame reads until the child closes its output and has no time limit. A game that
        // opened the FIFO and waited for a writer, or read /dev/zero to its end, would therefore
        // block here instead of failing an expectation.
        const RunResult r = RunGame(c.args + " --data-dir " +
                                    std::filesystem::temp_directory_path().string() + "/ph_app_data_" + pid);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.mentions), std::string::npos) << c.args << "\n" << r.output;
    }
    std::filesystem::remove_all(dir);
    std::filesystem::remove(fifo);
}

// A first game of each mode, as a new player would start it: the tutorial holds the creature until
// its tips have been read, then the bot plays.
TEST(AppTest, BotRunsClimbToTheCeilingAndEatAsTheCockroachAndFlyARoundAsTheMosquito) {
    const std::string data =
        std::filesystem::temp_directory_path().string() + "/ph_bot_data_" + std::to_string(::getpid());
    // Both runs below share this directory. It is emptied first so that the cockroach run cannot
    // pick up progress left by an earlier process with the same id.
    std::filesystem::remove_all(data);
    // Two game minutes: the meal and the start of the hunt (the whole hunt runs under `make bot-win`).
    const RunResult roach = RunGame("--bot --scene GameMode1 --seconds 120 --data-dir " + data);
    EXPECT_EQ(roach.exitCode, 0) << roach.output;
    EXPECT_NE(roach.output.find("tip: 你是一只蟑螂。"), std::string::npos) << roach.output;
    // The arrows make this an ordered check: the bot must get from the floor to the ceiling by way
    // of a wall.
    EXPECT_NE(roach.output.find("surfaces: floor -> wall -> ceiling"), std::string::npos) << roach.output;
    EXPECT_NE(roach.output.find("meals: 1"), std::string::npos) << roach.output;
    EXPECT_NE(roach.output.find("climbs to the ceiling above the girl's bed"), std::string::npos)
        << roach.output;

    const RunResult mosquito = RunGame("--bot-first-blood --scene GameMode2 --data-dir " + data);
    EXPECT_EQ(mosquito.exitCode, 0) << mosquito.output;
    EXPECT_NE(mosquito.output.find("tip: 你是一只蚊子。"), std::string::npos) << mosquito.output;
    EXPECT_NE(mosquito.output.find("reached waypoint 3"), std::string::npos) << mosquito.output;
    EXPECT_NE(mosquito.output.find("flew "), std::string::npos) << mosquito.output;
    // Then into a human's bare head, attached and sucking, through the keys and what the HUD shows.
    EXPECT_NE(mosquito.output.find("sucked a unit of blood"), std::string::npos) << mosquito.output;
    std::filesystem::remove_all(data);
}

// The navmesh comes from the data directory's cache from the second start on; a damaged cache file
// is baked over, never trusted, and the run goes on as if there had been none.
TEST(AppTest, TheNavmeshCacheIsWrittenThenReadAndADamagedOneIsBakedOver) {
    const std::string data =
        std::filesystem::temp_directory_path().string() + "/ph_cache_data_" + std::to_string(::getpid());
    // A cache left in place would turn the first run into a reading one, and the comparison below
    // would no longer set a fresh bake against a cached one.
    std::filesystem::remove_all(data);
    const std::string args = "--headless --scene Sandbox --seconds 1 --data-dir " + data;
    const RunResult first = RunGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto file = std::filesystem::path(data) / "cache" / "navmesh-Sandbox.bin";
    ASSERT_TRUE(std::filesystem::exists(file));
    // The length of the whole file, kept to tell a rewritten cache from a truncated one at the
    // end.
    const auto size = std::filesystem::file_size(file);

    const RunResult cached = RunGame(args);
    EXPECT_EQ(cached.exitCode, 0) << cached.output;
    // Drops the lines with measured times, which differ from run to run, and keeps the rest. What
    // remains must match to the letter, so a navmesh read from the cache has to lead to the same
    // report as one just baked.
    auto withoutTimes = [](const std::string& out) {
        std::string kept, line;
        std::istringstream in(out);
        while (std::getline(in, line))
            if (line.find("frame cost") == std::string::npos) kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(withoutTimes(cached.output), withoutTimes(first.output)) << "the same run, from the cache";

    // Cutting the file in half keeps its beginning intact and loses the tail: 1000 bytes would
    // become 500. A reader that looked only at the start of the file would not notice.
    std::filesystem::resize_file(file, size / 2);
    const RunResult damaged = RunGame(args + " --verbose");
    EXPECT_EQ(damaged.exitCode, 0) << damaged.output;
    EXPECT_NE(damaged.output.find("navmesh cache: "), std::string::npos) << damaged.output;
    // Half the size here would mean the damaged file was left as it was. Only the length is
    // compared, not the contents.
    EXPECT_EQ(std::filesystem::file_size(file), size) << "rewritten whole";
    std::filesystem::remove_all(data);
}

// --bench-frames runs the game loop off-screen and reports its frames (skipped without GL).
TEST(AppTest, TheRenderLoopBenchReportsItsFrames) {
    const std::string data =
        std::filesystem::temp_directory_path().string() + "/ph_loop_data_" + std::to_string(::getpid());
    const RunResult r = RunGame("--scene Sandbox --bench-frames 3 --msaa 0 --data-dir " + data);
    // Cleaning up comes before the skip below, because GTEST_SKIP returns from the test at once.
    std::filesystem::remove_all(data);
    // Both conditions are needed: a run that fails for another reason must reach the exit code
    // check and fail there, not be skipped.
    if (r.exitCode != 0 && r.output.find("no off-screen GL context") != std::string::npos)
        GTEST_SKIP() << "off-screen GL is not available here";
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("render loop of Sandbox: 3 frames"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("no MSAA"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("first frame finished"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("resident memory"), std::string::npos) << r.output;
}

// Given a time, the bot plays all of it: past its round it explores, eats and flees, and the run
// reports the poses it watched and the memory it used.
TEST(AppTest, ABotGivenATimeKeepsPlayingUntilItIsUp) {
    const std::string data =
        std::filesystem::temp_directory_path().string() + "/ph_soak_data_" + std::to_string(::getpid());
    std::filesystem::remove_all(data);
    const RunResult r = RunGame("--bot --scene GameMode2 --seconds 75 --data-dir " + data);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("flew "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("keeps playing: explores, eats and flees"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("headless run of GameMode2: 75.0 game seconds"), std::string::npos) << r.output;
    // 75 seconds at 60 frames a second: 75 * 60 = 4500.
    EXPECT_NE(r.output.find("soak: 4500 frames"), std::string::npos) << r.output;
    // The leading comma and space matter. Without them "10 not finite" would also match, since it
    // ends in the same words.
    EXPECT_NE(r.output.find(", 0 not finite"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("day 1 07:00 at 60.0 s"), std::string::npos) << r.output;
    std::filesystem::remove_all(data);
}

TEST(CommandLineTest, ReadsOptionsAndRejectsBadOnes) {
    struct Case {
        std::vector<const char*> args;
        // True when the parser must leave its error text empty.
        bool ok;
    };
    // The limits are tested from both sides where it counts: 144000 seconds pass and 144001 do
    // not. 1e30 is finite but far over that limit, 1e400 is too large even for a double, and
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit seed can hold. An option
    // given last without its value must be refused too.
    const Case cases[] = {
        {{"--headless", "--scene", "GameMode1", "--seconds", "600", "--seed", "7"}, true},
        {{"--seconds", "-1"}, false},
        {{"--seconds"}, false},
        {{"--seed", "x"}, false},
        {{"--fly"}, false},
        {{"--bot", "--scene", "GameMode2"}, true},
        {{"--msaa", "auto"}, true},
        {{"--msaa", "0"}, true},
        {{"--msaa", "8"}, true},
        {{"--msaa", "3"}, false},
        {{"--msaa"}, false},
        {{"--bench-frames", "120"}, true},
        {{"--bench-frames", "0"}, false},
        {{"--bench-frames", "many"}, false},
        {{"--seconds", "nan"}, false},
        {{"--seconds", "inf"}, false},
        {{"--seconds", "-inf"}, false},
        {{"--seconds", "1e30"}, false},
        {{"--seconds", "1e400"}, false},
        {{"--seconds", "0x10"}, false},
        {{"--seconds", "144001"}, false},
        {{"--seconds", "144000"}, true},
        {{"--seconds", "0"}, true},
        {{"--seconds", ""}, false},
        {{"--scene", ""}, false},
        {{"--frames", "100001"}, false},
        {{"--frames", "-1"}, false},
        {{"--seed", "18446744073709551616"}, false},
    };
    for (const Case& c : cases) {
        // The first entry stands for the program name, as in a real argv. Unlike a real one, the
        // array has no null pointer after its last entry, so the parser must stop at argc; for a
        // lone "--seconds", looking one further would read past the vector.
        std::vector<char*> argv{const_cast<char*>("pesthouse")};
        // The cast only satisfies the char** signature. These are string literals, so the parser
        // must not write to its arguments.
        for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
        const CommandLine cl = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(cl.error.empty(), c.ok) << cl.error;
    }
    std::vector<char*> argv{const_cast<char*>("pesthouse"), const_cast<char*>("--headless"),
                            const_cast<char*>("--scene"),   const_cast<char*>("GameMode1"),
                            const_cast<char*>("--seconds"), const_cast<char*>("600")};
    const CommandLine cl = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_TRUE(cl.headless);
    EXPECT_EQ(cl.scene, "GameMode1");
    // An exact comparison is fine here, as a float holds 600 without rounding.
    EXPECT_EQ(cl.seconds, 600.f);
    EXPECT_TRUE(cl.secondsGiven);

    std::vector<char*> botArgv{const_cast<char*>("pesthouse"), const_cast<char*>("--bot")};
    const CommandLine bot = ParseCommandLine(static_cast<int>(botArgv.size()), botArgv.data());
    EXPECT_TRUE(bot.bot);
    EXPECT_TRUE(bot.headless) << "a bot plays without a window";
    // Giving no length is recorded apart from the value of seconds, so a caller can tell a default
    // from a chosen time.
    EXPECT_FALSE(bot.secondsGiven);
}

}  // namespace
}  // namespace ph
