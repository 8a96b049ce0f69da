#include "platform/store/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/services/Log.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebStorage.h"
#endif

namespace plat {
namespace {

namespace fs = std::filesystem;

// Bumped when the table layout changes; a file of another version is not ours to read.
constexpr int kSchemaVersion = 1;

// Waiting this long for another connection's lock before a statement gives up: at open and
// at the last flush on quit, where no frame waits.
constexpr int kBusyTimeoutMs = 2000;
// A flush during play waits at most this long for another program's write lock, so a frame
// is never held up by more; a busy store is tried again on a later frame.
constexpr int kFlushBusyTimeoutMs = 4;
constexpr int kOpenRetryMs = 20;

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return rc_ == SQLITE_OK || rc_ == SQLITE_ROW || rc_ == SQLITE_DONE; }
    int rc() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }
    // True while a row is ready; false at the end or on an error (check ok()).
    bool step() {
        if (!stmt_ || (rc_ != SQLITE_OK && rc_ != SQLITE_ROW)) return false;
        rc_ = sqlite3_step(stmt_);
        return rc_ == SQLITE_ROW;
    }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        rc_ = SQLITE_OK;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// Errors about the file's content, as opposed to locks, permissions or the disk.
bool isContentError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string describe(sqlite3* db, int rc) {
    return std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + ", code " +
           std::to_string(rc);
}

// The first column of the first row as text, the statement finished before it returns so no
// read transaction stays open. SQLITE_OK on success.
int firstValue(sqlite3* db, const char* sql, std::string& out) {
    Statement s(db, sql);
    if (!s.step()) return s.ok() ? SQLITE_EMPTY : s.rc();
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    out = text ? text : "";
    return SQLITE_OK;
}

// True for a missing or empty file (a new store) and for one that starts like a database.
bool hasDatabaseHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;  // missing, or unreadable: SQLite reports which
    char header[16] = {};
    in.read(header, sizeof header);
    if (in.gcount() == 0) return true;
    return in.gcount() == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0;
}

bool exec(sqlite3* db, const char* sql, int& rc) {
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

}  // namespace

PreferenceStore::PreferenceStore() {
    // Bring the log up first so it is torn down after a static store whose last flush at
    // exit may still have something to report.
    Log::recent();
}

PreferenceStore::~PreferenceStore() {
    close();
}

bool PreferenceStore::open(const std::string& filePath) {
    if (db_) close();
    path_ = filePath;
    std::string reason;
    Attach result = attach(reason);
    // Another copy setting up the same file holds locks for moments that SQLite's own busy
    // wait does not cover (the switch to WAL): tried again for up to two seconds at start.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyTimeoutMs);
    while (result == Attach::Busy && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryMs));
        result = attach(reason);
    }
    if (result == Attach::Broken) {
        if (!moveAside(reason)) {
            path_.clear();
            return false;
        }
        result = attach(reason);
    }
    if (result != Attach::Ok) {
        Log::error("Preferences: cannot use " + path_ + " (" + reason +
                   "); check its folder's permissions and that no other copy of the game is "
                   "running. Preferences are kept in memory only and will not be saved.");
        path_.clear();
        return false;
    }
    return true;
}

void PreferenceStore::close() {
    if (db_) {
        // The last flush may wait for a lock: no frame is held up by it any more.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        flush();
        detach();
    }
    waiting_ = false;
    nextRetrySeconds_ = 0;
    values_.clear();
    path_.clear();
    dirty_ = false;
    erased_ = false;
}

void PreferenceStore::detach() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool PreferenceStore::openIn(const std::string& directory, const std::string& fileName) {
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        Log::error("Preferences: cannot create the folder " + directory + " (" + ec.message() +
                   "); pass a writable --data-dir. Preferences are kept in memory only.");
        if (db_) close();
        return false;
    }
    return open((fs::path(directory) / fileName).string());
}

PreferenceStore::Attach PreferenceStore::attach(std::string& reason) {
    const Attach result = load(reason);
    if (result != Attach::Ok) detach();
    return result;
}

PreferenceStore::Attach PreferenceStore::load(std::string& reason) {
    std::error_code ec;
    const fs::file_status st = fs::status(path_, ec);
    if (fs::is_directory(st)) {
        reason = "a directory is in its place";
        return Attach::Broken;
    }
    // A FIFO would block the open below forever, waiting for a writer; a device or socket is
    // no database either.
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        reason = "not a regular file (a FIFO, socket or device is in its place)";
        return Attach::Broken;
    }
    // SQLite, shown a file whose header it cannot read but beside a "-wal" file, deletes that
    // journal when the connection closes. The header is checked here first so such a file
    // goes aside with its journal untouched.
    if (!hasDatabaseHeader(path_)) {
        reason = "not an SQLite database";
        return Attach::Broken;
    }
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = describe(db_, rc);
        return isContentError(rc) ? Attach::Broken : Attach::Unavailable;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    auto failed = [&](int code) {
        reason = describe(db_, code);
        if (isBusy(code)) return Attach::Busy;
        return isContentError(code) ? Attach::Broken : Attach::Unavailable;
    };

    // The first read of the header is where a file that is not a database shows itself.
    // Version and table count come from one statement, so one snapshot: another copy of the
    // game creating the table between two reads would otherwise look like a foreign file.
    std::string userVersion, tableCount, verdict;
    {
        Statement header(db_, "SELECT (SELECT user_version FROM pragma_user_version), count(*) FROM sqlite_master");
        if (!header.step()) return failed(header.ok() ? SQLITE_EMPTY : header.rc());
        userVersion = std::to_string(sqlite3_column_int64(header.get(), 0));
        tableCount = std::to_string(sqlite3_column_int64(header.get(), 1));
    }
    if (rc = firstValue(db_, "PRAGMA quick_check", verdict); rc != SQLITE_OK) return failed(rc);
    if (verdict != "ok") {
        reason = "damaged: " + verdict;
        return Attach::Broken;
    }

    const bool fresh = tableCount == "0" && userVersion == "0";
    if (!fresh) {
        if (userVersion != std::to_string(kSchemaVersion)) {
            reason = "not a preference store of this game (schema version " + userVersion +
                     ", expected " + std::to_string(kSchemaVersion) + ")";
            return Attach::Broken;
        }
        std::string names;
        {
            Statement columns(db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid");
            while (columns.step())
                names += std::string(
                             reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0))) +
                         ",";
            if (!columns.ok()) return failed(columns.rc());
        }
        if (names != "key,value,") {
            reason = "table prefs missing or with other columns (" +
                     (names.empty() ? "none" : names) + ")";
            return Attach::Broken;
        }
    }

    // WAL with synchronous=FULL: every committed flush is synced to the log before it returns.
    auto durable = [&]() {
        std::string mode;
        if (rc = firstValue(db_, "PRAGMA journal_mode=WAL", mode); rc != SQLITE_OK) return false;
        if (mode != "wal")
            Log::warn("Preferences: " + path_ + " stays in journal mode " + mode +
                      " (the file system refused WAL); flushes remain durable but slower.");
        return exec(db_, "PRAGMA synchronous=FULL", rc);
    };
    if (fresh) {
        // An empty file has nothing to spoil, so it may be written at once. Another copy of
        // the game may be creating the same file right now: the table is made inside the
        // write transaction and only if it is still missing, and what that copy wrote first
        // is then read below like any store.
        // No type on `value`: SQLite then keeps integers as integers and text as text.
        if (!durable()) return failed(rc);
        const char* create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value);"
            "PRAGMA user_version=1;"
            "COMMIT;";
        if (!exec(db_, create, rc)) {
            Attach a = failed(rc);
            exec(db_, "ROLLBACK", rc);
            return a;
        }
    }

    std::map<std::string, Value, std::less<>> loaded;
    {  // the statement must be finished before the journal mode can change
        Statement rows(db_, "SELECT key, value FROM prefs");
        while (rows.step()) {
            sqlite3_stmt* s = rows.get();
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
                reason = "a key that is not text";
                return Attach::Broken;
            }
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<size_t>(sqlite3_column_bytes(s, 0)));
            switch (sqlite3_column_type(s, 1)) {
                case SQLITE_INTEGER: {
                    const sqlite3_int64 v = sqlite3_column_int64(s, 1);
                    if (v < INT_MIN || v > INT_MAX) {
                        reason = "key \"" + key + "\" holds " + std::to_string(v) +
                                 ", beyond a 32-bit integer";
                        return Attach::Broken;
                    }
                    loaded.emplace(std::move(key), static_cast<int>(v));
                    break;
                }
                case SQLITE_TEXT: {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
                    loaded.emplace(
                        std::move(key),
                        std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1))));
                    break;
                }
                default:
                    reason = "key \"" + key + "\" holds neither an integer nor text";
                    return Attach::Broken;
            }
        }
        if (!rows.ok()) return failed(rows.rc());
    }

    // Only now, with the file known to be ours, may anything be written to it: a file moved
    // aside must leave exactly as it was found.
    if (!fresh && !durable()) return failed(rc);
    sqlite3_busy_timeout(db_, kFlushBusyTimeoutMs);

    // What memory holds was written after the file was: it wins.
    const bool memoryChanged = dirty_;
    if (!erased_)
        for (auto& [key, value] : loaded) values_.try_emplace(key, std::move(value));
    dirty_ = memoryChanged;
    return Attach::Ok;
}

bool PreferenceStore::moveAside(const std::string& reason) {
    std::error_code ec;
    std::string target;
    for (int n = 1;; ++n) {
        target = path_ + ".broken-" + std::to_string(n);
        if (!fs::exists(fs::symlink_status(target, ec)) &&
            !fs::exists(fs::symlink_status(target + "-wal", ec)))
            break;
    }
    fs::rename(path_, target, ec);
    if (ec) {
        Log::error("Preferences: " + path_ + " cannot be read (" + reason +
                   ") and cannot be moved aside to " + target + " (" + ec.message() +
                   "); move or remove it by hand. Preferences are kept in "
                   "memory only and will not be saved.");
        return false;
    }
    // The journal files belong to the database: they go along under the matching names, so
    // the moved copy opens with everything it had.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        std::error_code ignored;
        if (fs::exists(fs::symlink_status(path_ + suffix, ignored)))
            fs::rename(path_ + suffix, target + suffix, ignored);
    }
    Log::warn("Preferences: " + path_ + " cannot be read (" + reason + "); moved it to " + target +
              " and started with empty preferences.");
    return true;
}

void PreferenceStore::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    dirty_ = true;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
    values_.insert_or_assign(std::string(key), Value(std::string(value)));
    dirty_ = true;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
    const auto it = values_.find(key);
    if (it != values_.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void PreferenceStore::deleteAll() {
    values_.clear();
    erased_ = true;
    dirty_ = true;
}

bool PreferenceStore::flush() {
    if (!db_) return false;
    if (!dirty_) return true;
    int rc = SQLITE_OK;
    std::string cause;  // read before the rollback, which sets an error text of its own
    auto writeAll = [&]() {
        if (!exec(db_, "BEGIN IMMEDIATE", rc)) {
            cause = describe(db_, rc);
            return false;
        }
        bool ok = exec(db_, "DELETE FROM prefs", rc);
        if (ok) {
            Statement insert(db_, "INSERT INTO prefs(key, value) VALUES(?1, ?2)");
            ok = insert.ok();
            rc = insert.rc();
            for (auto it = values_.begin(); ok && it != values_.end(); ++it) {
                sqlite3_stmt* s = insert.get();
                sqlite3_bind_text(s, 1, it->first.data(), static_cast<int>(it->first.size()),
                                  SQLITE_STATIC);
                if (const int* i = std::get_if<int>(&it->second))
                    sqlite3_bind_int(s, 2, *i);
                else {
                    const std::string& text = std::get<std::string>(it->second);
                    sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()),
                                      SQLITE_STATIC);
                }
                insert.step();
                ok = insert.rc() == SQLITE_DONE;
                rc = insert.rc();
                insert.reset();
            }
        }
        if (ok) ok = exec(db_, "COMMIT", rc);
        if (!ok) {
            cause = describe(db_, rc);
            int ignored;
            if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK", ignored);
        }
        return ok;
    };

    // A file that goes bad while open fails here and stays in place: the changes wait in
    // memory, and the next open() moves the file aside.
    const bool ok = writeAll();
    if (!ok && isBusy(rc)) {
        // Another program holds the write lock: said once, tried again on later frames.
        if (!waiting_)
            Log::warn("Preferences: " + path_ + " is locked by another program (" + cause +
                      "); saves wait in memory and are written once it lets go.");
        waiting_ = true;
        return false;
    }
    if (!ok) {
        Log::error("Preferences: cannot write " + path_ + " (" + cause +
                   "); check free disk space and permissions. The changes are kept in memory and "
                   "written at the next flush.");
        return false;
    }
#ifdef __EMSCRIPTEN__
    // In the browser the file lives in memory: the save is done once IndexedDB has it. A
    // refusal keeps the changes pending, so the next flush tries again.
    if (WebStorage::persistent() && !WebStorage::writeThrough(path_)) return false;
#endif
    if (waiting_) Log::info("Preferences: the waiting saves are written to " + path_ + ".");
    waiting_ = false;
    dirty_ = false;
    erased_ = false;
    return true;
}

void PreferenceStore::retryWaiting(double nowSeconds) {
    if (!waiting_ || nowSeconds < nextRetrySeconds_) return;
    nextRetrySeconds_ = nowSeconds + kRetrySeconds;
    flush();
}

}  // namespace plat
