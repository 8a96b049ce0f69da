/*
 * Exercises PreferenceStore, a set of int and string values kept in memory and written to a SQLite
 * file by flush, by close or on destruction. A second store or a raw SQLite connection on the same
 * path shows what has really reached the file. Further cases put something other than a preference
 * store at the path and expect it to be moved aside, hold the file locked and expect it to stay
 * put, and let several processes create one file together. Some checks read the recent log lines,
 * so the fixture clears them first.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <sqlite3.h>
#include <vector>
#include <unistd.h>
#include <sys/wait.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/services/Log.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/TempDir.h"
#include "support/Host.h"

namespace {

namespace fs = std::filesystem;
using plat::PreferenceStore;

// Reads in binary mode, so later comparisons are byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what was in the file. The stream is a temporary that closes at the end of the
// statement, so the bytes are in the file before the caller goes on.
void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on the file through a connection of its own, as another program would.
void sql(const std::string& path, const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &message);
    // The message is copied before it is freed, and the connection is closed before the result is
    // checked, because a failing ASSERT returns at once and would leave the file open.
    const std::string error = message ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << error;
}

// Asks through a fresh connection. SQLite records WAL mode in the database file itself, so the
// answer is the mode the store left there and not a setting of this connection.
std::string journalMode(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
    std::string mode = sqlite3_step(s) == SQLITE_ROW
                           ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                           : "";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return mode;
}

// Both parts have to stand in the same line; two lines that hold one part each do not count. With
// b left out, a alone decides.
bool logHas(const std::string& a, const std::string& b = {}) {
    for (const auto& line : plat::Log::recent())
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

// The log lines are shared by the whole process, so without the clearing a line from an earlier
// test could satisfy logHas or upset a line count. dir has to stay declared above path, because
// members are initialised in that order and path is built from dir.
class PreferenceStoreTest : public testing::Test {
protected:
    void SetUp() override { plat::Log::clearRecent(); }
    test::TempDir dir;
    const std::string path = dir.file("prefs.db");
};

TEST_F(PreferenceStoreTest, ValuesSurviveFlushCloseAndReopen) {
    // The explicit length of 3 keeps the bytes from the NUL on; made from the literal alone, the
    // string would end after "a".
    const std::string withNul = std::string("a\0b", 3);
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("STAGE_LEVEL_a", 4);
        store.setInt("min", INT_MIN);
        store.setInt("max", INT_MAX);
        store.setString("scene", "Level3");
        store.setString("empty", "");
        store.setString("unicode", "\xe5\x89\x91 \xf0\x9f\x97\xa1");
        store.setString("nul", withNul);
        store.setString("123", "digits stay text");
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("STAGE_LEVEL_a", 1), 4);
    EXPECT_EQ(store.getInt("min"), INT_MIN);
    EXPECT_EQ(store.getInt("max"), INT_MAX);
    EXPECT_EQ(store.getString("scene"), "Level3");
    EXPECT_TRUE(store.hasKey("empty"));
    // An empty string is a stored value like another, so the caller's default must not take its
    // place.
    EXPECT_EQ(store.getString("empty", "default"), "");
    EXPECT_EQ(store.getString("unicode"), "\xe5\x89\x91 \xf0\x9f\x97\xa1");
    EXPECT_EQ(store.getString("nul"), withNul);
    EXPECT_EQ(store.getString("123"), "digits stay text");
    // The key exists but holds text. An int read then gives the caller's default, here -5, and
    // does not try to convert.
    EXPECT_EQ(store.getInt("123", -5), -5);
    EXPECT_FALSE(store.hasKey("never set"));
    EXPECT_EQ(store.getInt("never set", 1), 1);
    EXPECT_EQ(store.getString("never set", "none"), "none");
    EXPECT_EQ(journalMode(path), "wal");
}

// A key holds one value of one type. Setting it with the other type replaces the old entry, and
// the getter of the old type falls back to its default. k goes from int to text and j from text to
// int, so both directions are covered, in memory and after reopening.
TEST_F(PreferenceStoreTest, LastWriteDecidesTheTypeAndPersists) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("k", 5);
        store.setString("k", "five");
        store.setString("j", "six");
        store.setInt("j", 6);
        EXPECT_EQ(store.getInt("k", -1), -1);
        EXPECT_EQ(store.getString("k"), "five");
        EXPECT_EQ(store.getString("j", "none"), "none");
        EXPECT_EQ(store.getInt("j"), 6);
        ASSERT_TRUE(store.flush());
    }
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("k", -1), -1);
    EXPECT_EQ(store.getString("k"), "five");
    EXPECT_EQ(store.getInt("j"), 6);
}

TEST_F(PreferenceStoreTest, DeleteAllErasesMemoryAndTheFileAtTheNextFlush) {
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("STAGE_LEVEL_a", 3);
    store.setString("Player", "{}");
    ASSERT_TRUE(store.flush());
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("Player"));
    EXPECT_EQ(store.getInt("STAGE_LEVEL_a", 1), 1);
    {
        PreferenceStore before;  // not flushed yet: the file still has them
        ASSERT_TRUE(before.open(path));
        EXPECT_TRUE(before.hasKey("Player"));
    }
    store.setString("scene", "Level1");  // written after the erase: kept
    // This flush has to erase first and write afterwards; the other way round "scene" would be
    // wiped together with the old keys.
    ASSERT_TRUE(store.flush());
    PreferenceStore after;
    ASSERT_TRUE(after.open(path));
    EXPECT_FALSE(after.hasKey("Player"));
    EXPECT_FALSE(after.hasKey("STAGE_LEVEL_a"));
    EXPECT_EQ(after.getString("scene"), "Level1");
}

// A second connection sees what a crash would leave: flushed values, never unflushed ones.
TEST_F(PreferenceStoreTest, OnlyFlushedValuesReachTheFile) {
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("flushed", 1);
    ASSERT_TRUE(store.flush());
    store.setInt("pending", 2);
    // Overwriting a key that is already in the file is pending as well: until the next flush the
    // other connection reads 1, not 10.
    store.setInt("flushed", 10);
    EXPECT_TRUE(store.hasUnsavedChanges());
    {
        PreferenceStore other;
        ASSERT_TRUE(other.open(path));
        EXPECT_EQ(other.getInt("flushed"), 1);
        EXPECT_FALSE(other.hasKey("pending"));
    }
    ASSERT_TRUE(store.flush());
    PreferenceStore other;
    ASSERT_TRUE(other.open(path));
    EXPECT_EQ(other.getInt("flushed"), 10);
    EXPECT_EQ(other.getInt("pending"), 2);
}

TEST_F(PreferenceStoreTest, ClosingFlushesAndEmptiesTheStore) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("a", 1);
        // Closing writes first and clears memory afterwards. In the opposite order "a" would be
        // lost, since nothing else flushes it here.
        store.close();
        EXPECT_FALSE(store.isOpen());
        EXPECT_FALSE(store.hasKey("a"));
        store.setInt("b", 2);  // in memory only now; never reaches the closed file
        EXPECT_FALSE(store.flush());
    }
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("a"), 1);
    EXPECT_FALSE(store.hasKey("b"));
}

// Neither flush nor close is called, so leaving the scope has to write the value. Several tests
// below fill their file in this way.
TEST_F(PreferenceStoreTest, DestroyingAnOpenStoreFlushesIt) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(path));
        store.setString("quit", "saved");
    }
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getString("quit"), "saved");
}

TEST_F(PreferenceStoreTest, ChangesMadeBeforeOpenLieOverTheFile) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("fileOnly", 1);
        store.setInt("both", 1);
    }
    PreferenceStore store;
    EXPECT_FALSE(store.flush());  // nothing attached: not on disk, and says so
    store.setInt("both", 2);
    store.setString("memoryOnly", "m");
    // Opening merges the two sides: keys found just in the file come in, while a key already set
    // in memory keeps its memory value. So "both" is 2 here although the file says 1.
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("fileOnly"), 1);
    EXPECT_EQ(store.getInt("both"), 2);
    EXPECT_EQ(store.getString("memoryOnly"), "m");
    // Merging does not write anything back, so the values set before opening still count as
    // unsaved and need the flush below.
    EXPECT_TRUE(store.hasUnsavedChanges());
    ASSERT_TRUE(store.flush());
    PreferenceStore again;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getInt("both"), 2);
    EXPECT_EQ(again.getString("memoryOnly"), "m");
}

TEST_F(PreferenceStoreTest, DeleteAllBeforeOpenDropsTheFilesKeys) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("old", 1);
    }
    PreferenceStore store;
    // With no file attached, the erase has to be remembered until open. Were it forgotten, "old"
    // would be loaded from the file and come back to life.
    store.deleteAll();
    store.setInt("new", 2);
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.hasKey("old"));
    EXPECT_EQ(store.getInt("new"), 2);
    // The checks above could pass on memory alone. Closing and opening again shows that the erase
    // reached the file too.
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.hasKey("old"));
    EXPECT_EQ(store.getInt("new"), 2);
}

// What lies at the path before the store opens, and why it is not a preference store.
struct BrokenCase {
    // Also becomes the last part of the test's name, so it has to be unique and made of characters
    // that GoogleTest allows there. The test body recognises the FIFO case by this text, so
    // renaming that case means changing both places.
    const char* name;
    // A plain function pointer is enough because the lambdas in the case list capture nothing and
    // convert to it.
    void (*make)(const std::string& path);
};

// GoogleTest finds this by the argument's type when it prints a parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes dir and path from the fixture and adds just the parameter interface. TestWithParam would
// bring in a second testing::Test base.
class BrokenDatabase : public PreferenceStoreTest,
                       public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenDatabase, IsMovedAsideWithOneLogLineAndAFreshStoreIsUsed) {
    // The skip has to come before make, whose mkfifo could not succeed on such a file system.
    if (std::string(GetParam().name) == "Fifo" && !test::makesFifos()) GTEST_SKIP() << "no FIFOs on this file system";
    GetParam().make(path);
    // Type and contents are noted before open, which moves the file; they are what the moved copy
    // is compared with.
    const fs::file_type typeBefore = fs::status(path).type();
    // A FIFO is never read here: reading one waits for a writer.
    const bool regular = typeBefore == fs::file_type::regular;
    const std::string before = regular ? readFile(path) : "";

    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.isOpen());
    EXPECT_FALSE(store.hasKey("key"));

    const std::string aside = path + ".broken-1";
    ASSERT_TRUE(fs::exists(aside)) << "never deleted, only moved";
    EXPECT_EQ(fs::status(aside).type(), typeBefore);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print the bytes of both files when they
    // differ, thousands of them in some cases.
    if (regular) EXPECT_TRUE(readFile(aside) == before) << "moved unchanged";
    EXPECT_TRUE(logHas(path, aside)) << "one line names the file and where it went";
    // Counts lines by path and not by wording, so a second message about the same file fails the
    // test whatever it says. The moved name begins with the path, so a line that names just the
    // moved copy counts too.
    int lines = 0;
    for (const auto& line : plat::Log::recent()) lines += line.find(path) != std::string::npos;
    EXPECT_EQ(lines, 1);

    // Writing, closing and reopening puts the replacement through the same checks at open that the
    // broken file failed.
    store.setInt("key", 7);
    ASSERT_TRUE(store.flush());
    store.close();
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getInt("key"), 7);
    EXPECT_FALSE(fs::exists(path + ".broken-2")) << "the fresh file is sound";
}

// The cases come in three groups: things that are not SQLite files, sound databases whose tables
// or version do not fit, and databases with the right table but with values or pages that cannot
// be used.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenDatabase,
    testing::Values(
        BrokenCase{"GarbageBytes",
                   [](const std::string& p) {
                       // These 4110 bytes are far more than SQLite's 100-byte header, so the file
                       // is refused for its content and not for being short.
                       writeFile(p, std::string(4096, '\x5a') + "not a database");
                   }},
        BrokenCase{"TextFile", [](const std::string& p) { writeFile(p, "{\"prefs\": true}\n"); }},
        // Opening a FIFO for reading waits for a writer: start-up once hung here for ever.
        BrokenCase{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        BrokenCase{"Directory",
                   [](const std::string& p) {
                       // The file inside keeps the directory from being empty, so a plain remove
                       // could not make room at the path; the directory has to be moved as a
                       // whole.
                       fs::create_directories(p + "/inner");
                       writeFile(p + "/inner/keep.txt", "kept");
                   }},
        BrokenCase{"AnotherProgramsTables",
                   [](const std::string& p) {
                       // A healthy database with no prefs table, and with user_version still at
                       // SQLite's default of 0.
                       sql(p,
                           "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO "
                           "notes VALUES(1, 'keep me');");
                   }},
        BrokenCase{"PrefsTableWithOtherColumns",
                   [](const std::string& p) {
                       // The table's name and the version number both fit, so the columns
                       // themselves have to be looked at to notice the difference.
                       sql(p,
                           "CREATE TABLE prefs(name TEXT, number INTEGER); PRAGMA user_version=1;");
                   }},
        BrokenCase{"NewerSchemaVersion",
                   [](const std::string& p) {
                       // The columns are right and just the version is one higher than the 1 in
                       // the neighbouring cases. A version above the known one is enough for the
                       // file to be set aside.
                       sql(p,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value); PRAGMA "
                           "user_version=2;");
                   }},
        BrokenCase{"ValueOfAnotherType",
                   [](const std::string& p) {
                       // The column has no declared type, so SQLite keeps 2.5 as a real number,
                       // which is neither an int nor a string. One such row condemns the file,
                       // although the row for 'a' is fine.
                       sql(p,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value); PRAGMA "
                           "user_version=1;"
                           "INSERT INTO prefs VALUES('a', 1), ('b', 2.5);");
                   }},
        BrokenCase{"IntegerBeyond32Bits",
                   [](const std::string& p) {
                       // 4294967296 is 2^32. Cut down to 32 bits it would turn into 0, a wrong
                       // value that nobody would notice, so the range has to be checked on
                       // loading.
                       sql(p,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value); PRAGMA "
                           "user_version=1;"
                           "INSERT INTO prefs VALUES('a', 4294967296);");
                   }},
        BrokenCase{"TruncatedDatabase",
                   [](const std::string& p) {
                       // Outside WAL mode the rows end up in the main file, so shortening that
                       // file really takes data away and no journal can supply it again.
                       sql(p,
                           "PRAGMA journal_mode=DELETE; CREATE TABLE prefs(key TEXT PRIMARY KEY "
                           "NOT NULL, value);"
                           "PRAGMA user_version=1;");
                       std::string rows;
                       // 400 values of 200 characters come to some 80,000 bytes, spread over many
                       // pages. The half that is kept therefore still has a sound header and lacks
                       // pages further on.
                       for (int i = 0; i < 400; ++i)
                           rows += "INSERT INTO prefs VALUES('k" + std::to_string(i) + "', '" +
                                   std::string(200, 'x') + "');";
                       sql(p, rows);
                       // SQLite's page sizes are powers of two from 512 up, so half the file plus
                       // 100 bytes ends in the middle of a page and not at a boundary.
                       fs::resize_file(p, fs::file_size(p) / 2 + 100);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, ASecondBrokenFileNeverOverwritesTheFirst) {
    writeFile(path, "first garbage, well past the size of a database header......................");
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(path));
    }
    // The first store left a sound database of its own here. It has to go, so that the second
    // garbage file is the thing found at the path.
    ASSERT_TRUE(fs::remove(path));
    writeFile(path, "second garbage, well past the size of a database header.....................");
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(readFile(path + ".broken-1").substr(0, 5), "first");
    // The name ending in 1 is already taken, so the number goes up to 2 and both broken files
    // survive.
    EXPECT_EQ(readFile(path + ".broken-2").substr(0, 6), "second");
}

TEST_F(PreferenceStoreTest, TheJournalGoesAsideWithItsDatabase) {
    // A store whose last flush is still in the WAL file, then a header that no longer reads.
    sql(path, "PRAGMA journal_mode=WAL; CREATE TABLE t(x);");
    // SQLite removes its own journal when the last connection closes, so one is put in place by
    // hand, after sql() has closed its connection.
    writeFile(path + "-wal", "journal bytes");
    // Opening with in and out together keeps the old contents; out alone would empty the file.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Sixteen bytes is the length of the signature that starts a SQLite file. It alone is
    // overwritten, and the rest stays as it was.
    f.write("garbage garbage!", 16);
    // Closed here so that the buffered bytes are in the file before the store looks at it.
    f.close();
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    // The journal gets the database's new name plus "-wal", which is where SQLite looks for it.
    // Left behind, it would lie next to the fresh database as if it belonged to that one.
    EXPECT_EQ(readFile(path + ".broken-1-wal"), "journal bytes");
}

// A database that another program holds locked is not damaged: it must not be moved aside.
TEST_F(PreferenceStoreTest, ALockedDatabaseStaysWhereItIsAndTheStoreRunsInMemory) {
    {
        PreferenceStore store;
        ASSERT_TRUE(store.open(path));
        store.setInt("kept", 1);
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // In exclusive locking mode a connection keeps its lock after COMMIT, so the file stays locked
    // although no transaction is open.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    PreferenceStore store;
    EXPECT_FALSE(store.open(path));
    EXPECT_FALSE(store.isOpen());
    EXPECT_FALSE(fs::exists(path + ".broken-1"));
    EXPECT_TRUE(logHas(path, "in memory only"));
    store.setInt("memory", 2);
    EXPECT_EQ(store.getInt("memory"), 2);
    EXPECT_FALSE(store.flush());

    // Closing the connection gives up the lock. The file then has to open normally with its old
    // value, which shows that the failed attempt did it no harm.
    sqlite3_close(holder);
    PreferenceStore later;
    ASSERT_TRUE(later.open(path));
    EXPECT_EQ(later.getInt("kept"), 1);
}

TEST_F(PreferenceStoreTest, AFailedFlushKeepsTheChangesForTheNextOne) {
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("a", 1);
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything, so the store's flush
    // cannot start a write of its own.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_FALSE(store.flush());
    // The changes must stay marked as pending after the failure; if the marks were dropped, the
    // flush after the ROLLBACK would have nothing to write.
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(logHas(path + " is locked by another program"));

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_TRUE(store.flush());
    PreferenceStore other;
    ASSERT_TRUE(other.open(path));
    EXPECT_EQ(other.getInt("a"), 1);
}

// Another program holding the write lock once froze every flush for the two-second busy
// timeout, three saves six seconds. A flush during play now gives up within a few
// milliseconds (the bound below is loose, for a loaded machine; the old wait was 2 s), says
// so once, and the frame loop's retry writes the saves once the lock is gone.
TEST_F(PreferenceStoreTest, ABusyStoreNeverHoldsAFlushAndIsRetriedOnALaterFrame) {
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Only the growth from here on is compared, so lines logged while opening do not count.
    const size_t linesBefore = plat::Log::recent().size();
    for (int save = 1; save <= 3; ++save) {
        store.setInt("save", save);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(store.flush());
        // A steady clock is not moved by changes to the system time, so the measured wait cannot
        // be falsified by them.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << save;
        EXPECT_TRUE(store.savesWaiting());
        store.retryWaiting(save * 0.1);  // one try a second at most, and still locked
    }
    EXPECT_EQ(plat::Log::recent().size() - linesBefore, 1u) << "said once, not per save";

    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // The earlier calls passed 0.1, 0.2 and 0.3. At 5 more than a second has gone by since each of
    // them, so a new try is due whichever of them made the last one.
    store.retryWaiting(5);
    EXPECT_FALSE(store.savesWaiting());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(logHas("the waiting saves are written"));
    PreferenceStore other;
    ASSERT_TRUE(other.open(path));
    // The three saves went to one key, so a single retry writes the newest value, 3, and the older
    // ones are never needed.
    EXPECT_EQ(other.getInt("save"), 3);
}

TEST_F(PreferenceStoreTest, AMissingFolderIsCreatedByOpenIn) {
    PreferenceStore store;
    // Two folder levels are missing here, and openIn makes both before it opens the file. Plain
    // open does not do that, as the next test shows.
    ASSERT_TRUE(store.openIn(dir.file("deeper/still"), "prefs.db"));
    EXPECT_TRUE(fs::exists(dir.file("deeper/still/prefs.db")));
    EXPECT_EQ(store.filePath(), dir.file("deeper/still/prefs.db"));
}

TEST_F(PreferenceStoreTest, OpenWithoutItsFolderFailsAndKeepsWorkingInMemory) {
    PreferenceStore store;
    store.setInt("a", 1);
    EXPECT_FALSE(store.open(dir.file("no/such/folder/prefs.db")));
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.getInt("a"), 1);
    // Looks for the topmost missing folder, so even a partly created path would be noticed.
    EXPECT_FALSE(fs::exists(dir.file("no")));
}

// Copies of the game started together on a fresh folder once raced to create the table: in
// 12 of 20 runs one got "table prefs already exists" and ran in memory, losing its saves.
// Eight processes open one fresh file at once, twenty times: every one of them attaches.
TEST_F(PreferenceStoreTest, ProcessesCreatingOneFreshStoreAtOnceAllAttach) {
    if (!test::canStartProcesses()) GTEST_SKIP() << "no child processes here";
    for (int round = 0; round < 20; ++round) {
        // A new name for each round: once the file exists, there is no creation left to race for.
        const std::string fresh = dir.file("race-" + std::to_string(round) + ".db");
        std::vector<pid_t> children;
        for (int i = 0; i < 8; ++i) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            // Each child leaves through _exit. Returning normally would run the rest of the test
            // and the fixture's teardown again in the child, while the parent still uses the same
            // folder.
            if (child == 0) {
                PreferenceStore store;
                if (!store.open(fresh)) {
                    // After the fork the log lines are in the child's own memory, out of the
                    // parent's reach, so the reason goes to stderr.
                    std::fprintf(stderr, "%s\n", plat::Log::recent().back().c_str());
                    _exit(3);
                }
                // Each child writes a key of its own. _exit runs no destructors, so the flush that
                // normally happens on destruction has to be asked for below.
                store.setInt("writer" + std::to_string(i), i);
                // A flush that meets another's write lock waits for a later frame: no error.
                _exit(store.flush() || store.savesWaiting() ? 0 : 4);
            }
            children.push_back(child);
        }
        // Waiting for the children one by one collects each exit status, and it also means that
        // none of them still has the file open when the parent checks it.
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round << ": 3 could not attach, 4 could not flush";
        }
        PreferenceStore after;
        ASSERT_TRUE(after.open(fresh));
        EXPECT_FALSE(fs::exists(fresh + ".broken-1")) << "nothing was taken for broken";
    }
}

}  // namespace
