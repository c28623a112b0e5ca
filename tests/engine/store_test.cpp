/*
 * Runs a Store against real files in a throwaway folder and checks what can be read back, what was
 * logged and what lies on disk. Most tests follow one path: prepare the file, open a Store in an
 * inner block, set values, let the block close it, then open a second Store on the same path, so
 * that values come from the file and not from memory. Tests about crashes, lost rights and races
 * do the same in forked children, which report back through an exit status or a pipe. Error counts
 * add up in the shared log until a test clears it.
 */
#include "engine/Store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "support/Process.hpp"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Store;
using testing_support::read_file;
using testing_support::write_file;

namespace {

std::size_t error_count(const Log& log) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.level == LogLevel::Error;
    return n;
}

// Runs SQL through a plain SQLite connection, bypassing Store. An ASSERT here leaves just this
// helper, so a caller that must stop has to test HasFatalFailure itself.
void exec_sql(const fs::path& db_path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    // The message is copied because sqlite3_free releases it, and the handle is closed before the
    // assert so that a failing statement does not leave the file open.
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Floats are compared as bit patterns because == would call -0.0f and 0.0f equal and would never
// match a NaN with itself.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Gives a test its own folder, a store path inside it and a silent log whose lines can be
// inspected. The stores are locals of the test bodies, so they are closed before TearDown deletes
// the folder.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        // Parameterised tests have '/' in their names, which would turn one folder name into
        // nested folders.
        for (char& c : name)
            if (c == '/') c = '-';
        dir_ = fs::temp_directory_path() / ("brisko-store-" + name + "-" + std::to_string(::getpid()));
        // A process id can come round again, so leftovers of an earlier run under the same name
        // are cleared first.
        fs::remove_all(dir_);
        // A missing parent directory is the normal first run.
        path_ = dir_ / "saves" / Store::file_name;
        log_.set_echo(false);
        log_.set_capture(true);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path kept(int n) const {
        // += extends the file name itself, whereas / would name an entry inside it.
        fs::path p = path_;
        p += ".corrupt-" + std::to_string(n);
        return p;
    }

    fs::path dir_;
    fs::path path_;
    Log log_;
};

TEST_F(StoreTest, ValuesSurviveReopenWithExactBits) {
    constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
    // A quiet NaN with extra mantissa bits set. Going through text, or through an SQLite REAL,
    // which turns NaN into NULL, would lose those bits.
    const float nan_payload = std::bit_cast<float>(0x7fc12345u);
    // The smallest positive float, bit pattern 0x00000001; any rounding or flushing to zero on the
    // way to the file would show.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();

    // Run on the store that did the setting and again on a reopened one, so a failure in the first
    // run points at the values in memory and one in the second run alone at the file.
    auto check = [&](const Store& s) {
        EXPECT_EQ(s.get_int("min"), int_min);
        EXPECT_EQ(s.get_int("max"), int_max);
        EXPECT_EQ(s.get_int("minus one"), -1);
        EXPECT_EQ(s.get_int("zero"), 0);
        EXPECT_EQ(bits(s.get_float("pi")), bits(3.14159274f));
        EXPECT_EQ(bits(s.get_float("negative zero")), bits(-0.0f));
        EXPECT_EQ(bits(s.get_float("nan")), bits(nan_payload));
        EXPECT_EQ(bits(s.get_float("tiny")), bits(tiny));
        EXPECT_EQ(bits(s.get_float("-inf")), bits(-inf));
        // Absent keys and the other kind read as zero.
        EXPECT_EQ(s.get_int("never set"), 0);
        EXPECT_EQ(bits(s.get_float("never set")), bits(0.0f));
        EXPECT_EQ(bits(s.get_float("max")), bits(0.0f));
        EXPECT_EQ(s.get_int("pi"), 0);
    };
    {
        Store s(log_, path_);
        EXPECT_EQ(s.file(), path_);
        s.set_int("min", int_min);
        s.set_int("max", int_max);
        s.set_int("minus one", -1);
        s.set_int("zero", 0);
        s.set_float("pi", 3.14159274f);
        s.set_float("negative zero", -0.0f);
        s.set_float("nan", nan_payload);
        s.set_float("tiny", tiny);
        s.set_float("-inf", -inf);
        check(s);
    }
    Store reopened(log_, path_);
    check(reopened);
    // No line of any level is expected, so creating the missing folder and file on a first run
    // must be silent too.
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, KeysAreExactByteStrings) {
    using namespace std::string_literals;
    // The s suffix keeps the length of the keys with a zero byte inside. As plain C strings "a\0b"
    // and "a\0c" would both shrink to "a", and the three keys would overwrite one another.
    const std::vector<std::string> keys = {"coins",
                                           "Coins",
                                           "COINS",
                                           "coins ",
                                           " coins",
                                           "player coins",
                                           "player  coins",
                                           "'); DROP TABLE entries; --",
                                           "'); DROP TABLE x; --",
                                           "\"quoted\" ?1 %s :name @x",
                                           "",
                                           "a\0b"s,
                                           "a\0c"s,
                                           "a",
                                           "\xff\xfe\x80",
                                           "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87"};
    {
        Store s(log_, path_);
        // Values start at 1 because an absent key reads as 0, so a lost key cannot pass for the
        // first one.
        for (std::size_t i = 0; i < keys.size(); ++i) s.set_int(keys[i], static_cast<std::int32_t>(i + 1));
    }
    Store reopened(log_, path_);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(reopened.get_int(keys[i]), static_cast<std::int32_t>(i + 1)) << "key #" << i;
    // Had a key been formatted into SQL, the table would be gone by now.
    reopened.set_int("after", 7);
    // The temporary store opens the file while `reopened` still has it open, so the value must
    // already be committed and readable through a second connection.
    EXPECT_EQ(Store(log_, path_).get_int("after"), 7);
    EXPECT_EQ(error_count(log_), 0u);
}

// Enough keys that the in-memory lookup grows several times, many sharing
// long prefixes or differing only past the eighth byte, in their length or in
// one byte anywhere.
TEST_F(StoreTest, EveryOfManyKeysReadsItsOwnValue) {
    // Ends up with 1410 distinct keys: 1200 from the loop below, 20 runs of 'k' (the empty key
    // among them) and 190 variants with one byte changed.
    std::vector<std::string> keys;
    for (int i = 0; i < 600; ++i) {
        keys.push_back("Level" + std::to_string(i) + "Stars");
        keys.push_back("CharacterUnlocked" + std::to_string(i));
    }
    for (int n = 0; n < 20; ++n) keys.push_back(std::string(static_cast<std::size_t>(n), 'k'));
    // Keys that differ from those in a single byte, at every place.
    for (std::size_t n = 1; n < 20; ++n)
        for (std::size_t at = 0; at < n; ++at) {
            std::string key(n, 'k');
            // For n = 3 this yields "jkk", "kjk" and "kkj", so a comparison that skips any one
            // position would mix up two keys.
            key[at] = 'j';
            keys.push_back(key);
        }
    {
        Store s(log_, path_);
        for (std::size_t i = 0; i < keys.size(); ++i) s.set_int(keys[i], static_cast<std::int32_t>(i + 1));
        for (std::size_t i = 0; i < keys.size(); ++i)
            ASSERT_EQ(s.get_int(keys[i]), static_cast<std::int32_t>(i + 1)) << keys[i];
        // The numbers stop at 599, so this absent key resembles hundreds of stored ones and must
        // still read as 0.
        EXPECT_EQ(s.get_int("Level600Stars"), 0);
    }
    Store reopened(log_, path_);
    for (std::size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(reopened.get_int(keys[i]), static_cast<std::int32_t>(i + 1)) << keys[i];
    // The longest stored run has 19 letters; one more must not match on the shared prefix.
    EXPECT_EQ(reopened.get_int(std::string(20, 'k')), 0);
}

// A key holds one value of one kind. Both directions are tried, and the reopen shows that the
// replaced kind does not come back from the file.
TEST_F(StoreTest, SettingTheOtherKindReplacesTheValue) {
    {
        Store s(log_, path_);
        s.set_int("speed", 5);
        s.set_float("speed", 2.5f);
        EXPECT_EQ(s.get_int("speed"), 0);
        EXPECT_EQ(s.get_float("speed"), 2.5f);
        s.set_float("level", 1.0f);
        s.set_int("level", 3);
    }
    Store reopened(log_, path_);
    EXPECT_EQ(reopened.get_int("speed"), 0);
    EXPECT_EQ(reopened.get_float("speed"), 2.5f);
    EXPECT_EQ(reopened.get_int("level"), 3);
    EXPECT_EQ(reopened.get_float("level"), 0.0f);
}

TEST_F(StoreTest, EmptyPathKeepsValuesInMemoryOnly) {
    Store s(log_, {});
    s.set_int("coins", 9);
    s.set_float("speed", 0.5f);
    EXPECT_EQ(s.get_int("coins"), 9);
    EXPECT_EQ(s.get_float("speed"), 0.5f);
    EXPECT_TRUE(s.file().empty());
    EXPECT_TRUE(log_.lines().empty());
}

// The child never runs a destructor: whatever reaches the file must have been
// committed inside set itself.
TEST_F(StoreTest, SetSurvivesTheProcessDyingRightAfter) {
    for (bool by_signal : {true, false}) {
        SCOPED_TRACE(by_signal ? "SIGKILL" : "_exit");
        fs::remove_all(dir_);
        {
            // Makes the file first, so that the child overwrites an existing key and adds a new
            // one. The block closes this store before the fork, as an SQLite connection must not
            // be carried into a child.
            Store s(log_, path_);
            s.set_int("coins", 1);
        }
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            Log quiet;
            quiet.set_echo(false);
            Store s(quiet, path_);
            s.set_int("coins", 1234);
            s.set_float("speed", 1.5f);
            // SIGKILL cannot be caught, so raise does not come back; the other pass goes on to
            // _exit, which skips destructors and exit handlers.
            if (by_signal) std::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Confirms the child died in the intended way, since a crash before the two sets would
        // otherwise look like lost data.
        if (by_signal)
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        else
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

        Store reopened(log_, path_);
        EXPECT_EQ(reopened.get_int("coins"), 1234);
        EXPECT_EQ(reopened.get_float("speed"), 1.5f);
        EXPECT_EQ(error_count(log_), 0u);
    }
}

TEST_F(StoreTest, CorruptFilesAreKeptAsideAndNeverOverwritten) {
    // The explicit length is needed because the text has a zero byte inside: 21 letters and
    // spaces, four escaped bytes and the literal's own terminator make 26.
    const std::string first = std::string("not a database at all\0\x01\x02\xff", 26) + std::string(3000, 'x');
    // One character away from the header of a real SQLite 3 file, so a check of just the first few
    // bytes would let it through.
    const std::string second = "SQLite format 2\n" + std::string(600, '\x7f');
    fs::create_directories(path_.parent_path());
    write_file(path_, first);
    {
        Store s(log_, path_);
        EXPECT_EQ(error_count(log_), 1u);
        EXPECT_TRUE(log_.contains(LogLevel::Error, path_.string()));
        EXPECT_TRUE(log_.contains(LogLevel::Error, kept(1).string()));
        EXPECT_EQ(s.get_int("coins"), 0);
        s.set_int("coins", 40);
    }
    EXPECT_EQ(read_file(kept(1)), first);
    EXPECT_EQ(Store(log_, path_).get_int("coins"), 40);
    // The log is not cleared in this test, so an unchanged total proves that the reopen added no
    // error; the second bad file then raises it to 2.
    EXPECT_EQ(error_count(log_), 1u);

    write_file(path_, second);
    {
        Store s(log_, path_);
        EXPECT_EQ(error_count(log_), 2u);
        EXPECT_TRUE(log_.contains(LogLevel::Error, kept(2).string()));
        s.set_int("coins", 41);
    }
    // The second bad file takes the next number, and the first kept copy must still hold its own
    // bytes.
    EXPECT_EQ(read_file(kept(1)), first);
    EXPECT_EQ(read_file(kept(2)), second);
    EXPECT_EQ(Store(log_, path_).get_int("coins"), 41);
    EXPECT_EQ(error_count(log_), 2u);
}

// Files SQLite opens happily but that are not a usable progress store.
TEST_F(StoreTest, UnusableDatabasesAreKeptAside) {
    struct Case {
        const char* name;
        void (*make)(const fs::path&);
    };
    const Case cases[] = {
        {"someone else's tables",
         [](const fs::path& p) {
             exec_sql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
         }},
        {"entries with other columns",
         [](const fs::path& p) { exec_sql(p, "CREATE TABLE entries(key TEXT PRIMARY KEY, number REAL);"); }},
        {"entries missing a column",
         [](const fs::path& p) { exec_sql(p, "CREATE TABLE entries(key BLOB PRIMARY KEY, kind TEXT);"); }},
        {"damaged table page",
         [](const fs::path& p) {
             {
                 Log quiet;
                 quiet.set_echo(false);
                 Store s(quiet, p);
                 s.set_int("coins", 5);
             }
             // Read after the store above has closed, when its pages have been moved from the
             // write-ahead log into the main file. Pages count from 1, so page 2 covers bytes 4096
             // to 8191.
             std::string bytes = read_file(p);
             ASSERT_GE(bytes.size(), 8192u);
             // Page 2 is the table's root; page 1 (schema and header) stays intact.
             for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xa5);
             write_file(p, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(path_.parent_path());
        c.make(path_);
        // A failed ASSERT inside `make` returns from that function alone; without this check the
        // test would go on with a file that was never prepared.
        if (::testing::Test::HasFatalFailure()) return;
        const std::string original = read_file(path_);
        // With the log emptied here and the folder removed above, one error and the name ending in
        // 1 are expected again in each pass.
        log_.clear();
        {
            Store s(log_, path_);
            EXPECT_EQ(error_count(log_), 1u);
            EXPECT_TRUE(log_.contains(LogLevel::Error, path_.string()));
            EXPECT_EQ(s.get_int("coins"), 0);
            s.set_int("coins", 6);
        }
        EXPECT_EQ(read_file(kept(1)), original);
        EXPECT_EQ(Store(log_, path_).get_int("coins"), 6);
        EXPECT_EQ(error_count(log_), 1u);
        for (const auto& line : log_.lines())
            EXPECT_EQ(line.text.find_first_of("\r\n"), std::string::npos) << "one line each: " << line.text;
    }
}

// The obstacle is moved whole, so what the directory holds must turn up under the kept name, and a
// normal file must then work at the old path.
TEST_F(StoreTest, FailedOpenMovesTheObstacleAside) {
    // A directory where the file should be cannot be opened at all.
    fs::create_directories(path_);
    write_file(path_ / "inside.txt", "keep me");
    {
        Store s(log_, path_);
        EXPECT_EQ(error_count(log_), 1u);
        EXPECT_TRUE(log_.contains(LogLevel::Error, path_.string()));
        s.set_int("coins", 3);
    }
    EXPECT_EQ(read_file(kept(1) / "inside.txt"), "keep me");
    EXPECT_EQ(Store(log_, path_).get_int("coins"), 3);
}

// Another connection holding the write lock makes every save fail, as a full
// disk would, without needing one.
TEST_F(StoreTest, FailedWritesKeepTheValueAndAreSavedLater) {
    Store s(log_, path_);
    s.set_int("coins", 1);

    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &blocker), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once instead of at the first write, so the sets
    // below are sure to meet it.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    s.set_int("coins", 5);
    s.set_float("speed", 2.0f);
    EXPECT_EQ(s.get_int("coins"), 5);
    EXPECT_EQ(s.get_float("speed"), 2.0f);
    EXPECT_EQ(error_count(log_), 1u) << "a run of failures is reported once";
    // The single line names the key whose save failed first; the later failure of "speed" adds
    // nothing.
    EXPECT_TRUE(log_.contains(LogLevel::Error, "\"coins\""));
    EXPECT_TRUE(log_.contains(LogLevel::Error, path_.string()));

    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);

    // The same value again must still be written: the earlier write failed.
    s.set_int("coins", 5);
    {
        // `s` is still open here, so these values were written during play and not by its
        // destructor.
        Store other(log_, path_);
        EXPECT_EQ(other.get_int("coins"), 5);
        // "speed" was not set again after the lock went away, so the value that failed to save
        // must have been remembered and written by now.
        EXPECT_EQ(other.get_float("speed"), 2.0f);
    }
    EXPECT_EQ(error_count(log_), 1u);
}

// A store holding `n` keys "key0000"... with values 1000 + i, closed cleanly.
void fill(const fs::path& p, int n) {
    Log quiet;
    quiet.set_echo(false);
    Store s(quiet, p);
    for (int i = 0; i < n; ++i) {
        char key[16];
        // Zero padding makes the byte order of the keys follow their numbers: i = 299 gives
        // "key0299" with value 1299.
        std::snprintf(key, sizeof key, "key%04d", i);
        s.set_int(key, 1000 + i);
    }
}

fs::path with(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

TEST_F(StoreTest, AFileCutShortIsKeptAsideNotReadWrong) {
    for (int cut = 1; cut <= 9; ++cut) {
        SCOPED_TRACE("cut by " + std::to_string(cut));
        fs::remove_all(dir_);
        fill(path_, 300);
        const std::string whole = read_file(path_);
        // The file is a whole number of pages, so cutting 1 to 9 bytes always leaves a last page
        // that is nearly complete, the hardest cut to notice.
        ASSERT_EQ(whole.size() % 4096, 0u);
        const std::string cut_short = whole.substr(0, whole.size() - static_cast<std::size_t>(cut));
        write_file(path_, cut_short);
        log_.clear();
        {
            Store s(log_, path_);
            EXPECT_EQ(error_count(log_), 1u);
            // The last key written; it would read 1299 if the shortened file had been loaded.
            EXPECT_EQ(s.get_int("key0299"), 0) << "starts empty rather than with half-read values";
        }
        EXPECT_EQ(read_file(kept(1)), cut_short);
    }
}

// A damaged file that a killed copy of the game left with a live write-ahead
// log: neither the file nor its log may change before they are kept.
TEST_F(StoreTest, ADamagedFileWithALiveLogIsKeptWithItsSideFilesByteForByte) {
    fill(path_, 400);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        Log quiet;
        quiet.set_echo(false);
        Store s(quiet, path_);
        s.set_int("zz late", 7);  // lands in the log, which nobody checkpoints
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const fs::path wal = with(path_, "-wal"), shm = with(path_, "-shm");
    ASSERT_TRUE(fs::exists(wal));
    // The child left without closing its store, so the late write must still sit in the log; an
    // empty log would make the rest of the test meaningless.
    ASSERT_GT(fs::file_size(wal), 0u);
    // Damage a leaf far from the one the late write touched.
    std::string bytes = read_file(path_);
    ASSERT_GE(bytes.size(), 4u * 4096u);
    // Overwrites page 3, bytes 8192 to 12287, and leaves the header and the log as they were.
    for (std::size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(0xa5);
    write_file(path_, bytes);
    // Taken after the damage and before the open. Merely opening a database with a live log can
    // make SQLite rewrite the side files, and that is what the comparisons below would catch.
    const std::string main_before = read_file(path_), wal_before = read_file(wal), shm_before = read_file(shm);

    {
        Store s(log_, path_);
        EXPECT_EQ(error_count(log_), 1u);
        EXPECT_EQ(s.get_int("zz late"), 0);
    }
    EXPECT_EQ(read_file(kept(1)), main_before);
    EXPECT_EQ(read_file(with(kept(1), "-wal")), wal_before);
    EXPECT_EQ(read_file(with(kept(1), "-shm")), shm_before);
}

// Runs `body` as a user who may not write what root made read-only (the tests
// may run as root, who may write anything) and hands back what it returned.
std::string as_ordinary_user(const std::function<std::string()>& body) {
    // Without root the permissions already apply, so no child is needed. With root the body runs
    // in a child, where its changes to captured variables stay; just the returned string comes
    // back.
    if (::geteuid() != 0) return body();
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        // The group goes first, because once the user id is changed the process may no longer
        // change its group. A failure is sent as text, which then fails the caller's comparison.
        std::string result = (::setgid(65534) == 0 && ::setuid(65534) == 0) ? body() : "cannot drop privileges";
        const char* p = result.data();
        std::size_t left = result.size();
        // write may accept fewer bytes than asked for, so the rest is sent until nothing is left
        // or the pipe fails.
        while (left > 0) {
            const ssize_t n = ::write(out[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(out[1]);
    std::string result;
    char buf[4096];
    // The loop ends when no write end is open any more, which is why the parent closes its own
    // first. Reading comes before waitpid because a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}

TEST_F(StoreTest, AnIntactStoreThatMayNotBeWrittenIsLoadedAndNeverMoved) {
    struct Case {
        const char* name;
        fs::perms file, folder;
    };
    using P = fs::perms;
    // The first case forbids writing the file itself; the second allows that but forbids creating
    // anything beside it, such as SQLite's side files.
    const Case cases[] = {
        {"read-only file", P::owner_read | P::group_read | P::others_read, P::all},
        {"read-only folder", P::all,
         P::owner_read | P::owner_exec | P::group_read | P::group_exec | P::others_read | P::others_exec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        {
            Store s(log_, path_);
            s.set_int("Total Money", 358);
            s.set_float("Game Volume", 0.5f);
        }
        const std::string before = read_file(path_);
        // Opens the outer folder to other users, so that the rights under test are the ones set on
        // the next two lines.
        fs::permissions(dir_, P::all);
        fs::permissions(path_, c.file);
        fs::permissions(path_.parent_path(), c.folder);

        const std::string seen = as_ordinary_user([&] {
            Log log;
            log.set_echo(false);
            log.set_capture(true);
            Store s(log, path_);
            s.set_int("Total Money", 400);  // kept for this session only
            // The result is one string: the two values on the first line, then a line per log
            // entry starting with "E " for an error or "- " otherwise.
            std::string out =
                std::to_string(s.get_int("Total Money")) + " " + std::to_string(s.get_float("Game Volume"));
            for (const auto& line : log.lines())
                out += std::string("\n") + (line.level == LogLevel::Error ? "E " : "- ") + line.text;
            return out;
        });
        std::vector<std::string> lines;
        for (std::size_t at = 0; at <= seen.size();) {
            // At the last piece find returns npos and min turns it into the size, so `at` becomes
            // size + 1 and the loop stops. An empty string still gives one empty line.
            const std::size_t end = std::min(seen.find('\n', at), seen.size());
            lines.push_back(seen.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], "400 0.500000");
        // One line of values and one log line; a second message, or a message with a line break in
        // it, would make more.
        ASSERT_EQ(lines.size(), 2u) << seen;
        EXPECT_EQ(lines[1].rfind("E ", 0), 0u) << lines[1];
        EXPECT_NE(lines[1].find("cannot be saved"), std::string::npos) << lines[1];
        EXPECT_NE(lines[1].find(path_.string()), std::string::npos) << lines[1];

        // Rights are given back before the checks, since the next pass and TearDown must be able
        // to delete the folder.
        fs::permissions(path_.parent_path(), P::all);
        fs::permissions(path_, P::owner_read | P::owner_write);
        EXPECT_FALSE(fs::exists(kept(1)));
        EXPECT_EQ(read_file(path_), before);
        Store again(log_, path_);  // the permissions are back
        // 358 and not 400: the value set without write access lasted no longer than that session.
        EXPECT_EQ(again.get_int("Total Money"), 358);
    }
}

TEST_F(StoreTest, AFileAnotherCopyHasOpenIsNeverMovedWhateverItLooksLike) {
    Store first(log_, path_);
    first.set_int("coins", 5);
    // The same kind of cut that gets a file moved aside when nobody has it open. Here `first`
    // still uses it, and renaming it would separate that store from its path.
    fs::resize_file(path_, fs::file_size(path_) - 3);  // looks cut short to anyone opening it now
    Log second_log;
    // A log of its own keeps the count to what the second store reports.
    second_log.set_echo(false);
    second_log.set_capture(true);
    {
        Store second(second_log, path_);
        EXPECT_EQ(error_count(second_log), 1u);
        EXPECT_TRUE(second_log.contains(LogLevel::Error, "another copy"));
    }
    EXPECT_TRUE(fs::exists(path_));
    EXPECT_FALSE(fs::exists(kept(1)));
}

// Copies of the game started at the same moment on a fresh data folder.
TEST_F(StoreTest, CopiesCreatingTheStoreAtOnceShareItAndMoveNothingAside) {
    // Whether the copies really collide depends on timing, so the race is repeated.
    constexpr int trials = 20, copies = 3;
    for (int trial = 0; trial < trials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fs::remove_all(dir_);
        // Just the outer folder is made; "saves" is still missing, so the copies also compete to
        // create it.
        fs::create_directories(dir_);
        // Serves as a starting gate. The children block in read until the last write end is
        // closed, then get end of file together; no byte is ever sent.
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> children;
        for (int c = 0; c < copies; ++c) {
            const pid_t child = ::fork();
            ASSERT_NE(child, -1);
            if (child == 0) {
                ::close(go[1]);
                char byte;
                (void)!::read(go[0], &byte, 1);  // all start together once the parent lets go
                Log log;
                log.set_echo(false);
                log.set_capture(true);
                Store s(log, path_);
                // The process leaves through _exit without closing the store, so the value has to
                // be committed by this call. Each copy has its own key, so a copy that replaced
                // another's file would lose that key.
                s.set_int("copy" + std::to_string(c), c + 1);
                ::_exit(error_count(log) == 0 ? 0 : 1);
            }
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);
        int failed = 0;
        // The children are waited for before anything is judged, so no copy is still writing when
        // the parent opens the store.
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            failed += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        EXPECT_EQ(failed, 0);
        EXPECT_FALSE(fs::exists(kept(1)));
        Store s(log_, path_);
        for (int c = 0; c < copies; ++c) EXPECT_EQ(s.get_int("copy" + std::to_string(c)), c + 1);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(error_count(log_), 0u);
}

// Environment variables belong to the whole process, so the two that get changed are recorded
// first and put back afterwards for the tests that follow.
class StoreDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            // The text is copied because a later setenv may invalidate the pointer from getenv.
            // nullopt keeps "unset" apart from "set but empty", which the cases below also tell
            // apart.
            saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) set(name, value ? value->c_str() : nullptr);
    }
    static void set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(StoreDirectoryTest, FollowsTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // An absolute XDG_DATA_HOME wins. Unset, empty or relative, it gives way to .local/share under
    // HOME, so "relative/dir" with "/home/p" ends in /home/p/.local/share/brisko-city. With
    // neither usable, a folder under the current directory is taken.
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/brisko-city"},
        {nullptr, "/home/p", "/home/p/.local/share/brisko-city"},
        {"", "/home/p", "/home/p/.local/share/brisko-city"},
        {"relative/dir", "/home/p", "/home/p/.local/share/brisko-city"},
        {"/data/xdg", nullptr, "/data/xdg/brisko-city"},
        {nullptr, nullptr, "./brisko-city-data"},
        {"", "", "./brisko-city-data"},
    };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(Store::default_directory(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
