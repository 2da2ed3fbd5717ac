#pragma once
// Persistent key-value preferences: int and float values by key, written to disk only by Save().
//
// Reads see pending writes at once; Save() commits every pending write and delete in one
// transaction, so after a crash the file holds either all of a save or none of it. Until Open()
// succeeds the store lives in memory only (tests, or a data directory that cannot be used).
// The game never crashes on a bad file: a damaged or foreign database is moved aside as
// "prefs.db.damaged-<n>" with a log line and a fresh store is started. Main thread only.

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace ph {

struct PrefsResult {
    bool ok = true;
    std::string message;  // what went wrong, or a note (e.g. a damaged file was moved aside)
    static PrefsResult Fail(std::string text) { return {false, std::move(text)}; }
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
    // saved or not, is replaced by the file's contents. On failure the store is empty and stays in
    // memory; the message says why.
    PrefsResult Open(const std::string& dataDir);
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
    PrefsResult Save();
    bool hasPendingChanges() const { return deleteAll_ || !dirty_.empty(); }

private:
    using Value = std::variant<int, float>;
    struct Db;

    PrefsResult OpenFile(const std::string& path, bool* damaged);
    void MoveAside(const std::string& path, const std::string& reason);

    std::map<std::string, Value> values_;  // the current view, pending changes included
    std::set<std::string> dirty_;          // keys written or deleted since the last save
    bool deleteAll_ = false;               // DeleteAll since the last save: wipe the table first
    std::unique_ptr<Db> db_;
    std::string filePath_;
};

}  // namespace ph
