#pragma once
#include <map>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace plat {

// Integers and strings by key, held in memory and written to an SQLite database file in one
// transaction on flush(). Reads never touch the disk. Main thread only.
//
// A key holds one value: setString on an int key makes it a string key (last write wins);
// getInt of a string key and getString of an int key return the default.
//
// A file that cannot be read as a preference store (not a database, corrupt, a directory in
// its place, tables of some other program) is renamed aside to "<file>.broken-<n>", never
// deleted, with one log line naming both paths, and the store starts empty on a new file.
class PreferenceStore {
public:
    using Value = std::variant<int, std::string>;
    using Entries = std::map<std::string, Value, std::less<>>;

    PreferenceStore();   // in memory only until open()
    ~PreferenceStore();  // close(): unsaved changes are flushed
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Attaches the store to the database at filePath (created if missing; its folder must
    // exist) and loads it. Changes made in memory before open() are newer than the file and
    // are kept on top of it (a deleteAll() before open() drops the file's keys at the next
    // flush). An already open file is closed first. Returns false when no file could be
    // attached (logged); the store then goes on in memory only.
    bool open(const std::string& filePath);
    // open() of directory/fileName, creating the directory first.
    bool openIn(const std::string& directory, const std::string& fileName);
    // Flushes, detaches and empties the store; it is in memory only afterwards.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& filePath() const { return path_; }

    void setInt(std::string_view key, int value);
    int getInt(std::string_view key, int defaultValue = 0) const;
    void setString(std::string_view key, std::string_view value);
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    bool hasKey(std::string_view key) const;
    // Erases every key (in memory now, in the file at the next flush).
    void deleteAll();

    // Makes the file hold exactly the keys in memory, in one durable transaction
    // (WAL journal, synchronous=FULL: once this returns true a power cut keeps the data).
    // Returns false when the changes are not on disk: no file is attached, or the write
    // failed (logged; the changes stay in memory and the next flush tries again).
    bool flush();
    // True when memory holds changes the file does not.
    bool hasUnsavedChanges() const { return dirty_; }
    // True after a flush found the file locked by another program: the changes wait in
    // memory (said once in the log). A flush during play waits at most a few milliseconds for
    // such a lock; the last one, in close(), waits up to two seconds.
    bool savesWaiting() const { return waiting_; }
    // Called every frame with the unscaled time in seconds: while saves are waiting, one
    // short flush every kRetrySeconds.
    void retryWaiting(double nowSeconds);
    static constexpr double kRetrySeconds = 1;

    // Every key in memory, in key order (replays keep the store a run started from).
    const Entries& entries() const { return values_; }

private:
    enum class Attach { Ok, Broken, Busy, Unavailable };

    Attach attach(std::string& reason);  // leaves db_ null unless it returns Ok
    Attach load(std::string& reason);
    bool moveAside(const std::string& reason);
    void detach();

    Entries values_;
    sqlite3* db_ = nullptr;
    std::string path_;
    bool dirty_ = false;   // memory differs from the file
    bool erased_ = false;  // deleteAll() since the file was last loaded or written
    bool waiting_ = false; // the last flush found the file locked by another program
    double nextRetrySeconds_ = 0;
};

}  // namespace plat
