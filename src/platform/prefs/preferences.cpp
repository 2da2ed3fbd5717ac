/*
 * Keeps int and float values by key in memory and stores them in a SQLite file. Open loads the
 * whole table into values_; getters and setters then work on that map alone, while dirty_ and
 * deleteAll_ record what the file has yet to learn. Save writes those changes in one transaction.
 * A damaged file is set aside and a new one created; when no file can be written, db_ stays null,
 * the values live in memory only, and a notice is kept for the player.
 */
#include "platform/prefs/preferences.h"

#include "platform/scene/debug_log.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace ph {
namespace fs = std::filesystem;

namespace {

// The browser keeps files in memory; the page mounts the data directory on IndexedDB (IDBFS) and
// this writes the files through to it. Called after every change to the files on disk.
void PersistFiles() {
#ifdef __EMSCRIPTEN__
    // Calls the page's hook if the page defined one; in builds other than Emscripten the function
    // is empty.
    EM_ASM({
        if (Module.phPersistData) Module.phPersistData();
    });
#endif
}

// Bumped when the table layout changes; a file with another version is treated as foreign.
constexpr int kSchemaVersion = 1;

// Errors that say the file itself is bad, as opposed to "cannot get at it right now" (locked,
// read-only, out of space): only the first kind may be moved aside.
bool IsDamageCode(int code) {
    // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779
    // & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string ErrorText(sqlite3* db, int code) {
    std::string text = sqlite3_errstr(code);
    // The connection's own message often says more than the generic text for the code, and is
    // added only when the two differ.
    if (db && sqlite3_errmsg(db)) {
        const std::string detail = sqlite3_errmsg(db);
        if (detail != text) text += ": " + detail;
    }
    return text;
}

}  // namespace

// Owns the connection and the two prepared writes. OpenFile builds it in a local pointer, so each
// early return there also closes the file.
struct Preferences::Db {
    sqlite3* handle = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;

    ~Db() {
        // Finalizing a null statement does nothing, so a Db whose opening failed halfway can be
        // destroyed too.
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        // close_v2 never fails on busy statements; everything is finalized above anyway.
        if (handle) sqlite3_close_v2(handle);
    }

    int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

    // First column of the first row as text; the step's code goes to *code.
    std::string QueryText(const char* sql, int* code) {
        // A query without rows and a NULL in the first column both give an empty string with
        // SQLITE_OK, so callers must look at the code to notice a failure.
        sqlite3_stmt* stmt = nullptr;
        *code = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
        std::string out;
        if (*code == SQLITE_OK) {
            *code = sqlite3_step(stmt);
            if (*code == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(stmt, 0);
                // The text belongs to the statement and has to be copied before the finalize
                // below.
                if (text) out = reinterpret_cast<const char*>(text);
                *code = SQLITE_OK;
            } else if (*code == SQLITE_DONE) {
                *code = SQLITE_OK;
            }
        }
        sqlite3_finalize(stmt);
        return out;
    }
};

// Defaulted here because Db is complete at this point, which destroying it through db_ requires.
Preferences::Preferences() = default;
Preferences::~Preferences() = default;

Preferences& Preferences::Global() {
    static Preferences global;
    return global;
}

std::string Preferences::DefaultDataDir() {
#ifdef __EMSCRIPTEN__
    return "/data";  // the page mounts it on IndexedDB before the game starts
#endif
    // XDG says relative values are to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / "pesthouse").string();
    if (const char* home = std::getenv("HOME"); home && home[0])
        return (fs::path(home) / ".local" / "share" / "pesthouse").string();
    // Open answers an empty directory by keeping the preferences in memory.
    return {};
}

bool Preferences::isOpen() const { return db_ != nullptr; }

// Changes not yet saved are dropped, not written; call Save first to keep them. The notice is left
// as it was.
void Preferences::Close() {
    db_.reset();
    filePath_.clear();
    values_.clear();
    dirty_.clear();
    deleteAll_ = false;
}

void Preferences::Notify(PrefsNotice notice, std::string text) {
    notice_ = notice;
    noticeText_ = std::move(text);
    noticeTipTaken_ = false;
}

// Hands out the current notice once, then None until the next Notify. notice_ itself is not
// cleared.
PrefsNotice Preferences::TakeNoticeForTip() {
    if (noticeTipTaken_) return PrefsNotice::None;
    noticeTipTaken_ = true;
    return notice_;
}

// An error status still leaves the object usable: getters and setters work on memory, and Save
// reports success without writing.
Status Preferences::Open(const std::string& dataDir) {
    Close();
    Notify(PrefsNotice::None, {});
    // Whatever values could be read stay; nothing will be written.
    auto stayInMemory = [this](const std::string& why) {
        db_.reset();
        filePath_.clear();
        dirty_.clear();
        deleteAll_ = false;
        Debug::LogWarning(why + "; keeping preferences in memory");
        Notify(PrefsNotice::NotSaved, "progress will not be saved (" + why + ")");
        return Status::Error(why + "; keeping preferences in memory");
    };
    if (dataDir.empty()) return stayInMemory("prefs: no data directory");

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // For a directory that already exists create_directories returns false without an error, so ec
    // and a separate test decide instead of its result.
    if (ec || !fs::is_directory(dataDir, ec))
        return stayInMemory("prefs: cannot use data directory " + dataDir + " (" +
                            (ec ? ec.message() : std::string("not a directory")) + ")");

    const std::string path = (fs::path(dataDir) / kFileName).string();
    if (fs::is_directory(path, ec))
        return stayInMemory("prefs: " + path + " is a directory, not a preferences file");

    bool damaged = false;
    Status result = OpenFile(path, &damaged);
    if (damaged) {
        const std::string reason = result.message();
        // OpenFile has returned by now, so its connection to the damaged file is closed before the
        // files are renamed.
        const Result<std::string> aside = MoveAside(path);
        if (!aside.ok())
            return stayInMemory("prefs: " + path + " is damaged (" + reason + ") and " + aside.message());
        const std::string what =
            aside->empty() ? "could not move it aside, removed it" : "moved it aside to " + *aside;
        Debug::LogWarning("prefs: " + path + " is damaged (" + reason + "); " + what + " and started afresh");
        // Tried once more only; if this fails too, the block below falls back to memory.
        result = OpenFile(path, &damaged);
        if (result.ok())
            Notify(PrefsNotice::DamagedSetAside,
                   "the saved progress could not be read; " +
                       (aside->empty() ? std::string("it was removed") : "it was set aside as " + *aside) +
                       " and a new store started");
    }
    if (!result.ok()) {
        const std::string why = "prefs: " + path + ": " + result.message();
        // Cannot write it (read-only, locked): play on with what it holds.
        if (!damaged && ReadOnlyLoad(path))
            Debug::Log("prefs: read " + std::to_string(values_.size()) + " keys from " + path +
                       " without writing");
        return stayInMemory(why);
    }
    filePath_ = path;
    Debug::Log("prefs: opened " + path + " (" + std::to_string(values_.size()) + " keys)");
    return result;
}

// Opens, configures, checks and loads the file, in that order. *damaged becomes true only when the
// file itself is bad, which lets Open move it aside. On every failure db_ stays unset and values_
// empty.
Status Preferences::OpenFile(const std::string& path, bool* damaged) {
    *damaged = false;
    values_.clear();
    auto db = std::make_unique<Db>();
    auto fail = [&](int code, const std::string& what) {
        *damaged = IsDamageCode(code);
        return Status::Error(what + ": " + ErrorText(db->handle, code));
    };

    int code =
        sqlite3_open_v2(path.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails; it supplies the error text here
    // and is then closed by Db's destructor.
    if (code != SQLITE_OK) return fail(code, "cannot open");
    // SQLite quietly falls back to read-only when the file cannot be written; every save would fail.
    if (sqlite3_db_readonly(db->handle, "main") == 1) return Status::Error("the file is read-only");
    sqlite3_extended_result_codes(db->handle, 1);
    // Calls wait up to 2000 ms for another connection's lock before giving up with SQLITE_BUSY.
    sqlite3_busy_timeout(db->handle, 2000);

#ifdef __EMSCRIPTEN__
    // The browser's file system has no shared memory for WAL's index: with the file held
    // exclusively SQLite keeps that index in the heap instead.
    if ((code = db->Exec("PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK)
        return fail(code, "cannot configure");
#endif
    // WAL with a full sync per commit: a committed save survives a crash or power loss.
    const std::string mode = db->QueryText("PRAGMA journal_mode=WAL", &code);
    if (code != SQLITE_OK) return fail(code, "cannot read");
    if (mode != "wal") return Status::Error("refuses WAL mode (" + mode + ")");
    if ((code = db->Exec("PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(code, "cannot configure");

    // The check stops after 4 problems. group_concat joins its rows into one because QueryText
    // reads only the first; a sound file gives the single row "ok".
    std::string check =
        db->QueryText("SELECT group_concat(integrity_check, '; ') FROM pragma_integrity_check(4)", &code);
    if (code != SQLITE_OK) return fail(code, "cannot check");
    std::replace(check.begin(), check.end(), '\n', ' ');
    if (check != "ok") {
        *damaged = true;
        return Status::Error("integrity check failed: " + check);
    }

    const std::string version = db->QueryText("PRAGMA user_version", &code);
    if (code != SQLITE_OK) return fail(code, "cannot read");
    const std::string objects = db->QueryText("SELECT count(*) FROM sqlite_master", &code);
    if (code != SQLITE_OK) return fail(code, "cannot read");
    // A newly created file has user_version 0 and no schema objects. Version 0 with tables in it
    // belongs to something else and is rejected below.
    if (version == "0" && objects == "0") {
        // The literal 1 must change together with kSchemaVersion; otherwise a file created here
        // would be taken for foreign at the next Open.
        code = db->Exec(
            "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL);"
            "PRAGMA user_version=1;");
        if (code != SQLITE_OK) return fail(code, "cannot create");
    } else {
        // Columns are listed in table order. Without a prefs table the result is empty, which
        // fails the comparison below.
        const std::string columns =
            db->QueryText("SELECT group_concat(name, ',') FROM pragma_table_info('prefs')", &code);
        if (code != SQLITE_OK) return fail(code, "cannot read");
        if (version != std::to_string(kSchemaVersion) || columns != "key,value") {
            *damaged = true;
            return Status::Error("not a preferences store (version " + version + ", columns '" + columns +
                                 "')");
        }
    }

    sqlite3_stmt* select = nullptr;
    code = sqlite3_prepare_v2(db->handle, "SELECT key, value FROM prefs", -1, &select, nullptr);
    if (code != SQLITE_OK) return fail(code, "cannot read");
    while ((code = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* rawKey = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (!rawKey) continue;
        const std::string key = rawKey;
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 v = sqlite3_column_int64(select, 1);
                // SQLite integers have 64 bits: 3000000000 is above INT_MAX (2147483647) and is
                // skipped. Its row stays in the file, as the key is not marked dirty.
                if (v >= INT_MIN && v <= INT_MAX)
                    values_[key] = static_cast<int>(v);
                else
                    Debug::LogWarning("prefs: ignoring out-of-range int under key " + key);
                break;
            }
            case SQLITE_FLOAT:
                // SetFloat's values were widened to double when saved, so narrowing them here
                // gives back the same float.
                values_[key] = static_cast<float>(sqlite3_column_double(select, 1));
                break;
            default:
                Debug::LogWarning("prefs: ignoring a value of unknown type under key " + key);
        }
    }
    sqlite3_finalize(select);
    // The loop also ends on a read error. A partial set of values is thrown away rather than
    // passed off as the whole store.
    if (code != SQLITE_DONE) {
        values_.clear();
        return fail(code, "cannot read");
    }

    // Both writes are prepared once and reused by each Save; the key is parameter 1 in both, so
    // Save can bind it without knowing which one it holds.
    code = sqlite3_prepare_v2(db->handle, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1,
                              &db->upsert, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_prepare_v2(db->handle, "DELETE FROM prefs WHERE key = ?1", -1, &db->remove, nullptr);
    if (code != SQLITE_OK) {
        values_.clear();
        return fail(code, "cannot prepare");
    }

    // Handed over only after every step worked, so a non-null db_ means that both statements are
    // ready.
    db_ = std::move(db);
    return {};
}

// Renames the file and its WAL companions together: a stale -wal left beside a fresh database
// would be replayed into it.
Result<std::string> Preferences::MoveAside(const std::string& path) {
    std::error_code ec;
    std::string target;
    // Takes the first number for which neither the file nor its -wal exists, so earlier damaged
    // copies are kept: with .damaged-1 present, n becomes 2.
    for (int n = 1;; ++n) {
        target = path + ".damaged-" + std::to_string(n);
        if (!fs::exists(target, ec) && !fs::exists(target + "-wal", ec)) break;
    }
    fs::rename(path, target, ec);
    if (ec) {
        // Could not rename: removing is the only way left to get a working store.
        const std::string renameError = ec.message();
        fs::remove(path, ec);
        if (ec)
            return Status::Error("could be neither moved aside (" + renameError + ") nor removed (" +
                                 ec.message() + ")");
        // An empty result tells Open that the file was removed instead of renamed.
        target.clear();
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (!fs::exists(path + suffix, ec)) continue;
        if (!target.empty()) fs::rename(path + suffix, target + suffix, ec);
        // With an empty target nothing was renamed and the companion goes the way of the main
        // file; otherwise ec tells whether the rename just above failed.
        if (target.empty() || ec) fs::remove(path + suffix, ec);
        if (ec) Debug::LogWarning("prefs: cannot remove " + path + suffix + " (" + ec.message() + ")");
    }
    PersistFiles();
    return target;
}

// Fills values_ without setting db_, so a later Save writes nothing. Returns true only after
// reading the table to its end; otherwise values_ stays empty.
bool Preferences::ReadOnlyLoad(const std::string& path) {
    values_.clear();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    // Plain read-only first; "immutable" reads even where no lock or -shm file can be made (a
    // read-only folder), trusting that no one writes the file meanwhile.
    for (const std::string& uri : {"file:" + path + "?mode=ro", "file:" + path + "?immutable=1"}) {
        sqlite3* handle = nullptr;
        int code = sqlite3_open_v2(uri.c_str(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* select = nullptr;
        if (code == SQLITE_OK)
            code = sqlite3_prepare_v2(handle, "SELECT key, value FROM prefs", -1, &select, nullptr);
        // Each attempt reads into its own map, so rows from a first try that broke off do not mix
        // with the second.
        std::map<std::string, Value> read;
        while (code == SQLITE_OK && (code = sqlite3_step(select)) == SQLITE_ROW) {
            // Must come before any continue: the loop condition would take a leftover SQLITE_ROW
            // for a failure. After the last row the code stays SQLITE_DONE, which marks success
            // below.
            code = SQLITE_OK;
            const auto* rawKey = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
            if (!rawKey) continue;
            const int type = sqlite3_column_type(select, 1);
            if (type == SQLITE_INTEGER) {
                const sqlite3_int64 v = sqlite3_column_int64(select, 1);
                if (v >= INT_MIN && v <= INT_MAX) read[rawKey] = static_cast<int>(v);
            } else if (type == SQLITE_FLOAT) {
                read[rawKey] = static_cast<float>(sqlite3_column_double(select, 1));
            }
        }
        sqlite3_finalize(select);
        if (handle) sqlite3_close_v2(handle);
        if (code == SQLITE_DONE) {
            values_ = std::move(read);
            return true;
        }
    }
    return false;
}

// Types are not converted: after SetFloat("x", 2), GetInt("x", 7) returns 7, although HasKey("x")
// is true.
int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) {
    values_[key] = value;
    dirty_.insert(key);
}

void Preferences::SetFloat(const std::string& key, float value) {
    // SQLite stores NaN as NULL, which the NOT NULL value column refuses; one such key would make
    // the whole transaction in Save fail.
    if (std::isnan(value)) {
        Debug::LogWarning("prefs: refusing NaN for key " + key);
        return;
    }
    values_[key] = value;
    dirty_.insert(key);
}

bool Preferences::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void Preferences::DeleteKey(const std::string& key) {
    values_.erase(key);
    // A dirty key that is absent from values_ is how Save recognises a deletion.
    dirty_.insert(key);
}

void Preferences::DeleteAll() {
    values_.clear();
    // Earlier single changes no longer matter once the table is emptied. Later ones are marked
    // again: SetInt("a", 1), DeleteAll, SetInt("b", 2), Save leaves only b in the file.
    dirty_.clear();
    deleteAll_ = true;
}

Status Preferences::Save() {
    // Nothing can be written without a database; clearing the marks keeps them from piling up, and
    // values_ stays as it is.
    if (!db_) {
        dirty_.clear();
        deleteAll_ = false;
        return {};
    }
    sqlite3* h = db_->handle;
    // IMMEDIATE takes the write lock at once, so a file locked elsewhere is noticed here, before
    // anything has been changed.
    int code = db_->Exec("BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return Status::Error("prefs: cannot save: " + ErrorText(h, code));

    // Must run before the loop, or it would erase the rows the loop writes.
    if (deleteAll_) code = db_->Exec("DELETE FROM prefs");
    for (auto it = dirty_.begin(); code == SQLITE_OK && it != dirty_.end(); ++it) {
        const std::string& key = *it;
        auto found = values_.find(key);
        sqlite3_stmt* stmt = found == values_.end() ? db_->remove : db_->upsert;
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (found != values_.end()) {
            if (const int* i = std::get_if<int>(&found->second))
                sqlite3_bind_int(stmt, 2, *i);
            else
                sqlite3_bind_double(stmt, 2, std::get<float>(found->second));
        }
        code = sqlite3_step(stmt);
        if (code == SQLITE_DONE) code = SQLITE_OK;
        // SQLite refuses new bindings on a statement that was stepped and not reset, and the next
        // key may use the same one.
        sqlite3_reset(stmt);
    }
    if (code == SQLITE_OK) code = db_->Exec("COMMIT");
    if (code != SQLITE_OK) {
        // Read before ROLLBACK, since that call replaces the connection's error message.
        const std::string error = ErrorText(h, code);
        db_->Exec("ROLLBACK");
        Debug::LogWarning("prefs: save failed: " + error);
        return Status::Error("prefs: cannot save: " + error);
    }
    // Reached only after the commit. A failed save keeps the marks, so the next Save tries all the
    // changes again.
    dirty_.clear();
    deleteAll_ = false;
    PersistFiles();
    return {};
}

}  // namespace ph
