#pragma once
// Persistent key-value preferences: int and float values by key, written to disk only by Save().
//
// Reads see pending writes at once; Save() commits every pending write and delete in one
// transaction, so after a crash the file holds either all of a save or none of it. Until Open()
// succeeds the store lives in memory only (tests, or a data directory that cannot be used).
// The game never crashes on a bad file: a damaged or foreign database is moved aside as
// "prefs.db.damaged-<n>" with a log line and a fresh store is started. A store that cannot be
// written (read-only file or folder, locked by another program) is read into memory and the game
// plays on without saving. Either way notice() says what the player should be told. Main thread only.

#include "platform/scene/status.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace ph {

// What the player should be told about the store after Open.
enum class PrefsNotice {
    None,
    DamagedSetAside,  // saved progress was unreadable and has been set aside; a new store started
    NotSaved,         // the store cannot be written: progress lives in memory only
};

class Preferences {
public:
    static constexpr const char* kFileName = "prefs.db";

    Preferences();
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The process-wide store the game uses; the app opens it in the data directory.
    static Preferences& Global();
    // $XDG_DATA_HOME/pesthouse, else $HOME/.local/share/pesthouse; "" if neither is set.
    static std::string DefaultDataDir();

    // Creates dataDir if needed and loads dataDir/prefs.db. Whatever the store held before,
    // saved or not, is replaced by the file's contents. Fails when the file cannot be written: the
    // store then stays in memory, holding what could still be read of the file; the message says why.
    // A damaged file moved aside is a success (with a notice).
    Status Open(const std::string& dataDir);
    // Set by Open: what the player should hear, with one line saying it (for the console).
    PrefsNotice notice() const { return notice_; }
    const std::string& noticeText() const { return noticeText_; }
    // The notice for an in-game tip, handed out once (later calls give None).
    PrefsNotice TakeNoticeForTip();
    // Closes the file without saving: pending changes are dropped, the store goes back to memory.
    void Close();
    bool isOpen() const;
    const std::string& filePath() const { return filePath_; }

    // A key holding the other type reads as the default.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.f) const;
    void SetInt(const std::string& key, int value);
    // NaN is refused (SQLite would store it as NULL) with a warning.
    void SetFloat(const std::string& key, float value);
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Commits pending changes in one transaction. On failure nothing of them is on disk and they stay
    // pending for the next Save. In memory only it just succeeds.
    Status Save();
    bool hasPendingChanges() const { return deleteAll_ || !dirty_.empty(); }

private:
    using Value = std::variant<int, float>;
    struct Db;

    Status OpenFile(const std::string& path, bool* damaged);
    // Reads the values of a store that cannot be written, without changing the file; false if not even that.
    bool ReadOnlyLoad(const std::string& path);
    // The new name the file went to, or "" if it was removed; an error if neither worked.
    Result<std::string> MoveAside(const std::string& path);
    void Notify(PrefsNotice notice, std::string text);

    std::map<std::string, Value> values_;  // the current view, pending changes included
    std::set<std::string> dirty_;          // keys written or deleted since the last save
    bool deleteAll_ = false;               // DeleteAll since the last save: wipe the table first
    std::unique_ptr<Db> db_;
    std::string filePath_;
    PrefsNotice notice_ = PrefsNotice::None;
    std::string noticeText_;
    bool noticeTipTaken_ = false;
};

}  // namespace ph
