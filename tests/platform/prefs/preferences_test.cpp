/*
 * Checks a typed key-value store kept in a SQLite file, using real files in a temporary directory.
 * The usual path is to set values, Save, then Open the same directory again and read back, so that
 * what is checked came from disk. Helpers write raw bytes or SQL beneath the store to prepare
 * damaged or foreign files. One test forks a child and kills it during its saves, so the code
 * needs a POSIX system. The last test works on environment variables alone and restores them
 * afterwards.
 */
#include "platform/prefs/preferences.h"

#include "platform/scene/debug_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace ph {
namespace {
namespace fs = std::filesystem;

// Gives each test its own directory, removed with everything in it afterwards, so stores never
// leak from one test to the next.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable string; the finished name is
        // then read back from the same buffer.
        std::string pattern = (fs::temp_directory_path() / "ph_prefs_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Only builds the path. Several tests pass it straight to Open, which is expected to create
    // the directory.
    std::string Dir(const std::string& name) const { return (root / name).string(); }
    std::string DbPath(const std::string& dir) const {
        return (fs::path(dir) / Preferences::kFileName).string();
    }

    fs::path root;
};

// Replaces the whole file, so writing a shorter string also truncates it.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opens the file directly through SQLite, which creates it if it is missing; the directory must
// exist already. A failed ASSERT here leaves only this helper, and the calling test goes on.
void RunSql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A saved store big enough to span many pages, closed so the WAL is folded into the main file.
void WriteValidStore(const std::string& dir, int keys) {
    // Going out of scope closes the store, so callers may change the file's bytes as soon as this
    // returns.
    Preferences p;
    ASSERT_TRUE(p.Open(dir).ok());
    for (int i = 0; i < keys; ++i) p.SetInt("_Save_1Key" + std::to_string(i), i);
    ASSERT_TRUE(p.Save().ok());
}

TEST_F(PrefsTest, ValuesSurviveReopenWithTheirTypes) {
    const std::string dir = Dir("data");
    {
        Preferences p;
        ASSERT_TRUE(p.Open(dir).ok());
        EXPECT_TRUE(p.isOpen());
        p.SetInt("_Save_1", 1);
        // The lowest int is written as a subtraction because 2147483648 alone does not fit in an
        // int. Together with the highest int below, it covers both ends of the range.
        p.SetInt("_Save_1PlayerHp", -2147483647 - 1);
        p.SetInt("GamePlayCount2", 2147483647);
        p.SetFloat("_Save_1Minute", 37.0625f);
        p.SetFloat("_Save_1PlayerAxisX", -0.1f);
        p.SetInt("_Save_1ManSleep", true);
        ASSERT_TRUE(p.Save().ok());
    }
    Preferences p;
    ASSERT_TRUE(p.Open(dir).ok());
    EXPECT_EQ(p.GetInt("_Save_1"), 1);
    EXPECT_EQ(p.GetInt("_Save_1PlayerHp"), -2147483647 - 1);
    EXPECT_EQ(p.GetInt("GamePlayCount2"), 2147483647);
    EXPECT_EQ(p.GetFloat("_Save_1Minute"), 37.0625f);
    EXPECT_EQ(p.GetFloat("_Save_1PlayerAxisX"), -0.1f);  // exact: floats go through double losslessly
    EXPECT_EQ(p.GetInt("_Save_1ManSleep"), 1);
    // The other type, or a missing key, reads as the caller's default.
    EXPECT_EQ(p.GetInt("_Save_1Minute", -5), -5);
    EXPECT_EQ(p.GetFloat("_Save_1", 2.5f), 2.5f);
    EXPECT_EQ(p.GetInt("_Save_2", 7), 7);
    EXPECT_FALSE(p.HasKey("_Save_2"));
}

TEST_F(PrefsTest, UnsavedChangesAreVisibleButNotKept) {
    const std::string dir = Dir("data");
    {
        Preferences p;
        ASSERT_TRUE(p.Open(dir).ok());
        p.SetInt("kept", 1);
        p.SetInt("deleted", 2);
        ASSERT_TRUE(p.Save().ok());

        // From here on there is no Save. The changes must be readable at once, yet closing the
        // store must drop all three: the overwrite, the new key and the delete.
        p.SetInt("kept", 10);
        p.SetFloat("new", 3.5f);
        p.DeleteKey("deleted");
        EXPECT_TRUE(p.hasPendingChanges());
        EXPECT_EQ(p.GetInt("kept"), 10);
        EXPECT_EQ(p.GetFloat("new"), 3.5f);
        EXPECT_FALSE(p.HasKey("deleted"));
    }
    Preferences p;
    ASSERT_TRUE(p.Open(dir).ok());
    EXPECT_EQ(p.GetInt("kept"), 1);
    EXPECT_FALSE(p.HasKey("new"));
    EXPECT_EQ(p.GetInt("deleted"), 2);
}

TEST_F(PrefsTest, DeletesAreCommittedBySave) {
    const std::string dir = Dir("data");
    Preferences p;
    ASSERT_TRUE(p.Open(dir).ok());
    p.SetInt("a", 1);
    p.SetInt("b", 2);
    p.SetFloat("c", 3.f);
    ASSERT_TRUE(p.Save().ok());

    p.DeleteKey("a");
    EXPECT_FALSE(p.HasKey("a"));
    ASSERT_TRUE(p.Save().ok());
    // Opening the same object again reloads from disk, so the checks below see what was committed
    // and not what was held in memory.
    ASSERT_TRUE(p.Open(dir).ok());
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_TRUE(p.HasKey("b"));

    // Wipe and rewrite in one save: only what was set after the wipe remains.
    p.DeleteAll();
    EXPECT_FALSE(p.HasKey("b"));
    // Set after the wipe but saved along with it. The save must clear the old keys before writing
    // this one, or it would be lost too.
    p.SetInt("d", 4);
    ASSERT_TRUE(p.Save().ok());
    ASSERT_TRUE(p.Open(dir).ok());
    EXPECT_FALSE(p.HasKey("b"));
    EXPECT_FALSE(p.HasKey("c"));
    EXPECT_EQ(p.GetInt("d"), 4);
}

// Each case prepares a bad file, opens it and expects an empty, working store. Where the old file
// can't be used it must be kept under a new name that also appears in the log, and the new store
// must survive another Open.
TEST_F(PrefsTest, BadFilesNeverStopTheGame) {
    struct Case {
        const char* name;
        std::function<void(const std::string& dir, const std::string& db)> prepare;
        bool opens;         // Open reports success (possibly after moving the file aside)
        const char* aside;  // expected name of the moved-aside file, or null
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const std::string&, const std::string& db) {
             std::string bytes(4096, '\0');
             // A repeatable pattern that starts 7, 138, 13, so it can't match the text at the
             // start of a SQLite file.
             for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
             WriteBytes(db, bytes);
             // The first free name is already taken. The new casualty must become number 2 and
             // leave this one alone.
             WriteBytes(db + ".damaged-1", "an older casualty");
         },
         true, "prefs.db.damaged-2"},
        {"empty file", [](const std::string&, const std::string& db) { WriteBytes(db, ""); }, true, nullptr},
        {"truncated to the header",
         [](const std::string& dir, const std::string& db) {
             WriteValidStore(dir, 50);
             // A SQLite header is 100 bytes long, so the header survives whole while the rest of
             // the first page is gone.
             WriteBytes(db, ReadBytes(db).substr(0, 100));
         },
         true, "prefs.db.damaged-1"},
        {"truncated mid-file",
         [](const std::string& dir, const std::string& db) {
             // 2000 keys fill many pages, so cutting the file in half loses real data and not just
             // slack.
             WriteValidStore(dir, 2000);
             const std::string bytes = ReadBytes(db);
             WriteBytes(db, bytes.substr(0, bytes.size() / 2));
         },
         true, "prefs.db.damaged-1"},
        {"scribbled page",
         [](const std::string& dir, const std::string& db) {
             WriteValidStore(dir, 2000);
             std::string bytes = ReadBytes(db);
             // Overwrites the second 4096 bytes only. The start of the file stays valid, so
             // reading the header alone can't reveal the damage.
             for (size_t i = 4096; i < 8192 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
             WriteBytes(db, bytes);
         },
         true, "prefs.db.damaged-1"},
        {"another program's database",
         [](const std::string&, const std::string& db) {
             // A healthy database, but without the store's own table: it must be moved aside, not
             // written into.
             RunSql(db, "CREATE TABLE scores (name TEXT, n INT);");
         },
         true, "prefs.db.damaged-1"},
        {"newer store layout",
         [](const std::string& dir, const std::string& db) {
             WriteValidStore(dir, 3);
             // The data is intact and only the version number differs, which is enough for the
             // file to be set aside.
             RunSql(db, "PRAGMA user_version=7;");
         },
         true, "prefs.db.damaged-1"},
        {"directory in the way",
         [](const std::string&, const std::string& db) { fs::create_directories(fs::path(db) / "x"); }, false,
         nullptr},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The address difference is the case's index and gives each case its own directory. It
        // works only because the loop takes c by reference.
        const std::string dir = Dir(std::string("case_") + std::to_string(&c - cases));
        // Some cases write the file without opening a store first, so the directory must be there
        // already.
        fs::create_directories(dir);
        const std::string db = DbPath(dir);
        c.prepare(dir, db);
        // Without this, a line logged by an earlier case with the same file name could satisfy the
        // log check below.
        Debug::ClearRecent();

        Preferences p;
        const Status opened = p.Open(dir);
        EXPECT_EQ(opened.ok(), c.opens) << opened.message();
        EXPECT_EQ(p.isOpen(), c.opens);
        // Whatever happened, the store is empty and works (in memory if the file is unusable).
        EXPECT_FALSE(p.HasKey("_Save_1Key1"));
        p.SetInt("after", 5);
        EXPECT_TRUE(p.Save().ok());
        EXPECT_EQ(p.GetInt("after"), 5);

        if (c.aside) {
            EXPECT_TRUE(fs::is_regular_file(fs::path(dir) / c.aside));
            bool logged = false;
            for (const std::string& line : Debug::RecentLines())
                logged = logged || line.find(c.aside) != std::string::npos;
            EXPECT_TRUE(logged);
        }
        if (!c.opens) {
            EXPECT_NE(opened.message().find("directory"), std::string::npos) << opened.message();
            EXPECT_TRUE(fs::is_directory(db));
            // The store lived in memory only, so there is nothing on disk to open again.
            continue;
        }
        // A second store opened while p is still open: it must see what p has saved.
        Preferences again;
        ASSERT_TRUE(again.Open(dir).ok());
        EXPECT_EQ(again.GetInt("after"), 5);
    }
}

TEST_F(PrefsTest, UnusableDataDirectoryKeepsTheStoreInMemory) {
    // An ordinary file stands where the directory should be, so no database can be created beneath
    // it.
    const std::string file = Dir("plain_file");
    WriteBytes(file, "x");
    Preferences p;
    const Status opened = p.Open(file);
    EXPECT_FALSE(opened.ok());
    EXPECT_NE(opened.message().find(file), std::string::npos);
    EXPECT_FALSE(p.isOpen());
    p.SetFloat("x", 1.5f);
    EXPECT_TRUE(p.Save().ok());
    EXPECT_EQ(p.GetFloat("x"), 1.5f);
}

// A save interrupted by a kill leaves the previous save whole: every key holds the value of one and
// the same generation, and no acknowledged generation is lost.
TEST_F(PrefsTest, KilledWhileSavingKeepsWholeSaves) {
    constexpr int kKeys = 300;
    const auto key = [](int i) { return "_Save_2Key" + std::to_string(i); };
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const std::string dir = Dir("kill_" + std::to_string(round));
        int ack[2];
        ASSERT_EQ(pipe(ack), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves only through _exit. Returning would run the fixture's TearDown in the
        // child and delete the directory the parent still needs. The codes 2, 3 and 4 tell which
        // call failed.
        if (child == 0) {
            close(ack[0]);
            Preferences p;
            if (!p.Open(dir).ok()) _exit(2);
            for (int generation = 0; generation < 100000; ++generation) {
                // Every key gets the same number, so a save applied only in part would show as a
                // mixture.
                for (int i = 0; i < kKeys; ++i) p.SetInt(key(i), generation);
                p.SetFloat("generationF", static_cast<float>(generation));
                if (!p.Save().ok()) _exit(3);
                const char byte = 1;
                if (write(ack[1], &byte, 1) != 1) _exit(4);
            }
            _exit(0);
        }
        // With the parent's copy of the write end closed, read returns 0 if the child dies early;
        // otherwise the loop below would wait forever.
        close(ack[1]);
        // Rounds 0 to 5 wait for 1, 6, 11, 16, 21 and 26 saves.
        const int wanted = 1 + round * 5;  // the first set, then a few more saves before the kill
        int acknowledged = 0;
        char byte;
        while (acknowledged < wanted && read(ack[0], &byte, 1) == 1) ++acknowledged;
        usleep(round * 400);  // land the kill at different points of the next save
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(ack[0]);
        ASSERT_EQ(acknowledged, wanted);
        // The child must have died by the signal and not by an exit of its own, or no save could
        // have been interrupted.
        ASSERT_TRUE(WIFSIGNALED(status));

        Preferences p;
        ASSERT_TRUE(p.Open(dir).ok());
        const int generation = p.GetInt(key(0), -1);
        // Generations count from 0, so 6 bytes acknowledge generations 0 to 5 and at least 5 must
        // be found. A later one is fine: the child may have finished more saves before the kill.
        EXPECT_GE(generation, wanted - 1);
        int mixed = 0;
        // A missing key reads as -1 and so counts as mixed too.
        for (int i = 0; i < kKeys; ++i) mixed += p.GetInt(key(i), -1) != generation;
        EXPECT_EQ(mixed, 0);
        EXPECT_EQ(p.GetFloat("generationF", -1.f), static_cast<float>(generation));
    }
}

TEST(PrefsDataDir, FollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the first setenv, since changing the environment may invalidate what getenv
    // returned. From then on the old pointers only tell whether each variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("HOME", "/home/tester", 1);
    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(Preferences::DefaultDataDir(), "/srv/data/pesthouse");
    setenv("XDG_DATA_HOME", "relative/data", 1);  // XDG: relative paths are ignored
    EXPECT_EQ(Preferences::DefaultDataDir(), "/home/tester/.local/share/pesthouse");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Preferences::DefaultDataDir(), "/home/tester/.local/share/pesthouse");

    // A variable that was not set before is removed again, not left as an empty string.
    oldXdg ? setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

}  // namespace
}  // namespace ph
