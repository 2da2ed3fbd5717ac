// Stores the game cannot write: it starts anyway, keeps what it can read in memory, tells the player
// once, and never claims what did not happen.

#include "platform/prefs/preferences.h"
#include "platform/scene/debug_log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ph {
namespace {
namespace fs = std::filesystem;

// What one Open saw, gathered in a child process that cannot write what the test made read-only
// (as root, permissions alone would not stop it, so the child drops to "nobody").
struct Seen {
    bool opened = false;
    bool isOpen = false;
    // The PrefsNotice as an integer, or -1 when the child's report has no such line.
    int notice = -1;
    // Here -1 has two readings: the fallback handed to GetInt when the store has no "kept", or a
    // report that broke off. The check that saved is true tells them apart.
    int value = -1;      // GetInt("kept") after Open
    bool saved = false;  // Save() after a change
    bool tipOnce = false;
    std::string message, log;
};

// Open runs in a forked child because a process that gives up root cannot take it back, and the
// rest of the test still needs its rights. The child sends its findings through a pipe as one text
// line per value, then the log. If the child exits early the pipe stays empty, and the parent gets
// false for each flag and -1 for each number.
Seen OpenAsUnprivileged(const std::string& dir) {
    int out[2];
    if (pipe(out) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // The group has to go first: after setuid the process no longer has the right to change
        // its group. A child that does not start as root keeps its user.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(9);
        // The fork copied the parent's recent lines too; without clearing them, earlier cases
        // would show up in this log.
        Debug::ClearRecent();
        Preferences p;
        const Status s = p.Open(dir);
        std::string log;
        // Copied before SetInt and Save run, so the log holds what opening the store wrote and
        // nothing from saving.
        for (const std::string& line : Debug::RecentLines()) log += line + "\n";
        const PrefsNotice first = p.TakeNoticeForTip();
        // notice() is read after the first take, so taking the tip must leave notice() unchanged
        // while a second take yields None.
        const bool once = first == p.notice() && p.TakeNoticeForTip() == PrefsNotice::None;
        const int value = p.GetInt("kept", -1);
        p.SetInt("kept", 99);
        const bool saved = p.Save().ok();
        // The order here must match the order of the next() calls in the parent. Flags print as 1
        // or 0. isOpen() and notice() are read at this point, after Save, so they describe the
        // store once a save has been tried.
        const std::string text = std::to_string(s.ok()) + "\n" + std::to_string(p.isOpen()) + "\n" +
                                 std::to_string(static_cast<int>(p.notice())) + "\n" + std::to_string(value) +
                                 "\n" + std::to_string(saved) + "\n" + std::to_string(once) + "\n" +
                                 s.message() + "\n--log--\n" + log;
        if (write(out[1], text.data(), text.size()) < 0) _exit(8);
        // _exit skips the exit handlers and stream buffers inherited from the test process, which
        // would otherwise run or be flushed twice.
        _exit(0);
    }
    // While the parent holds a write end of its own, read never reports the end of the data and
    // the loop below would hang.
    close(out[1]);
    std::string text;
    char buf[4096];
    // Drain the pipe before waiting: a child with more to write than the pipe holds would block,
    // and waitpid would then never return.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    Seen seen;
    std::istringstream in(text);
    std::string line;
    // A missing line gives -1, which the "== 1" comparisons turn into false.
    auto next = [&] { return std::getline(in, line) ? std::atoi(line.c_str()) : -1; };
    seen.opened = next() == 1;
    seen.isOpen = next() == 1;
    seen.notice = next();
    seen.value = next();
    seen.saved = next() == 1;
    seen.tipOnce = next() == 1;
    std::getline(in, seen.message);
    // Steps over the "--log--" marker; everything after it is log.
    std::getline(in, line);
    seen.log.assign(std::istreambuf_iterator<char>(in), {});
    return seen;
}

// Makes a healthy store with the test's own rights, so it has to run before any permission is
// taken away. A failed ASSERT leaves only this function, not the test that called it.
void WriteStore(const std::string& dir, int kept) {
    Preferences p;
    ASSERT_TRUE(p.Open(dir).ok());
    p.SetInt("kept", kept);
    ASSERT_TRUE(p.Save().ok());
}

TEST(UnwritableStoreTest, TheGameStartsTellsThePlayerOnceAndClaimsNothingFalse) {
    std::string pattern = (fs::temp_directory_path() / "ph_ro_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    // mkdtemp makes a folder only its owner may enter, and the unprivileged child has to pass
    // through it.
    fs::permissions(root, fs::perms::all);
    struct Case {
        const char* name;
        std::function<void(const std::string& dir, const std::string& db)> prepare;
        int value;             // what the game reads for "kept"
        const char* mentions;  // in Open's message
        bool removedOrMoved;   // the log may say the file was moved aside
    };
    const Case cases[] = {
        {"read-only file",
         [](const std::string& dir, const std::string& db) {
             WriteStore(dir, 7);
             // Nobody may write the file, while its folder stays open to all, so the file's own
             // mode is the only obstacle.
             fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         7, "read-only", false},
        {"read-only folder",
         [](const std::string& dir, const std::string& db) {
             WriteStore(dir, 8);
             // All permissions minus the execute bits is read and write for everyone: the file
             // itself would accept changes.
             fs::permissions(db, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                     ~fs::perms::others_exec);
             // Without write permission on the folder nothing in it can be created, renamed or
             // deleted, and that includes the journal SQLite keeps beside a database.
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
         },
         8, "prefs.db", false},
        {"damaged file in a read-only folder",
         [](const std::string& dir, const std::string& db) {
             // 4096 equal bytes lack the header each SQLite file starts with. No "kept" was ever
             // stored, hence the expected -1.
             std::ofstream(db, std::ios::binary) << std::string(4096, '\x5a');
             fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                     fs::perms::group_write | fs::perms::others_read |
                                     fs::perms::others_write);
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
         },
         -1, "neither moved aside", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = (root / std::to_string(&c - cases)).string();
        fs::create_directories(dir);
        // Set explicitly because the umask may have narrowed what create_directories made.
        fs::permissions(dir, fs::perms::all);
        const std::string db = (fs::path(dir) / Preferences::kFileName).string();
        c.prepare(dir, db);
        // Taken after prepare and before the child runs, so the later comparison shows any byte
        // that Open or Save changed.
        const std::string before = [&] {
            std::ifstream in(db, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();

        const Seen seen = OpenAsUnprivileged(dir);
        EXPECT_FALSE(seen.opened) << seen.message;
        EXPECT_FALSE(seen.isOpen);
        EXPECT_EQ(seen.notice, static_cast<int>(PrefsNotice::NotSaved));
        EXPECT_TRUE(seen.tipOnce) << "the tip is handed out once";
        EXPECT_NE(seen.message.find(c.mentions), std::string::npos) << seen.message;
        EXPECT_EQ(seen.value, c.value) << "what the store holds is still played with";
        EXPECT_TRUE(seen.saved) << "saving in memory goes on working";
        EXPECT_EQ(seen.log.find("moved it aside"), std::string::npos) << seen.log;
        EXPECT_EQ(seen.log.find("removed it"), std::string::npos) << seen.log;
        std::ifstream in(db, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before) << "the file is left alone";
        EXPECT_FALSE(fs::exists(db + ".damaged-1"));
        // Gives the folder its write permission back; otherwise remove_all could not delete the
        // files inside when the test is not run as root.
        fs::permissions(dir, fs::perms::all);
    }
    fs::remove_all(root);
}

TEST(UnwritableStoreTest, ADamagedStoreSetAsideIsToldOnceAndSaysWhere) {
    std::string pattern = (fs::temp_directory_path() / "ph_dmg_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string db = (fs::path(pattern) / Preferences::kFileName).string();
    // The same damage as above, but in a folder that can be written, so Open can rename the file
    // and still succeed with a new store.
    std::ofstream(db, std::ios::binary) << std::string(4096, '\x5a');
    Preferences p;
    EXPECT_TRUE(p.Open(pattern).ok());
    EXPECT_TRUE(p.isOpen());
    EXPECT_EQ(p.notice(), PrefsNotice::DamagedSetAside);
    EXPECT_NE(p.noticeText().find("prefs.db.damaged-1"), std::string::npos) << p.noticeText();
    EXPECT_TRUE(fs::is_regular_file(db + ".damaged-1"));
    EXPECT_EQ(p.TakeNoticeForTip(), PrefsNotice::DamagedSetAside);
    EXPECT_EQ(p.TakeNoticeForTip(), PrefsNotice::None);
    // A clean store afterwards has nothing to tell.
    Preferences again;
    EXPECT_TRUE(again.Open(pattern).ok());
    EXPECT_EQ(again.notice(), PrefsNotice::None);
    fs::remove_all(pattern);
}

}  // namespace
}  // namespace ph
