#include "engine/Store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Store;

namespace {

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t error_count(const Log& log) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.level == LogLevel::Error;
    return n;
}

void exec_sql(const fs::path& db_path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(db_path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        dir_ = fs::temp_directory_path() / ("brisko-store-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        // A missing parent directory is the normal first run.
        path_ = dir_ / "saves" / Store::file_name;
        log_.set_echo(false);
        log_.set_capture(true);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path kept(int n) const {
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
    const float nan_payload = std::bit_cast<float>(0x7fc12345u);
    const float tiny = std::numeric_limits<float>::denorm_min();
    const float inf = std::numeric_limits<float>::infinity();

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
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StoreTest, KeysAreExactByteStrings) {
    using namespace std::string_literals;
    const std::vector<std::string> keys = {
        "coins", "Coins", "COINS", "coins ", " coins", "player coins", "player  coins",
        "'); DROP TABLE entries; --", "'); DROP TABLE x; --", "\"quoted\" ?1 %s :name @x",
        "", "a\0b"s, "a\0c"s, "a", "\xff\xfe\x80", "\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87"};
    {
        Store s(log_, path_);
        for (std::size_t i = 0; i < keys.size(); ++i) s.set_int(keys[i], static_cast<std::int32_t>(i + 1));
    }
    Store reopened(log_, path_);
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(reopened.get_int(keys[i]), static_cast<std::int32_t>(i + 1)) << "key #" << i;
    // Had a key been formatted into SQL, the table would be gone by now.
    reopened.set_int("after", 7);
    EXPECT_EQ(Store(log_, path_).get_int("after"), 7);
    EXPECT_EQ(error_count(log_), 0u);
}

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
            if (by_signal) std::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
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
    const std::string first = std::string("not a database at all\0\x01\x02\xff", 26) + std::string(3000, 'x');
    const std::string second = "SQLite format 2\n" + std::string(600, '\x7f');
    fs::create_directories(path_.parent_path());
    write_bytes(path_, first);
    {
        Store s(log_, path_);
        EXPECT_EQ(error_count(log_), 1u);
        EXPECT_TRUE(log_.contains(LogLevel::Error, path_.string()));
        EXPECT_TRUE(log_.contains(LogLevel::Error, kept(1).string()));
        EXPECT_EQ(s.get_int("coins"), 0);
        s.set_int("coins", 40);
    }
    EXPECT_EQ(read_bytes(kept(1)), first);
    EXPECT_EQ(Store(log_, path_).get_int("coins"), 40);
    EXPECT_EQ(error_count(log_), 1u);

    write_bytes(path_, second);
    {
        Store s(log_, path_);
        EXPECT_EQ(error_count(log_), 2u);
        EXPECT_TRUE(log_.contains(LogLevel::Error, kept(2).string()));
        s.set_int("coins", 41);
    }
    EXPECT_EQ(read_bytes(kept(1)), first);
    EXPECT_EQ(read_bytes(kept(2)), second);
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
         [](const fs::path& p) { exec_sql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);"); }},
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
             std::string bytes = read_bytes(p);
             ASSERT_GE(bytes.size(), 8192u);
             // Page 2 is the table's root; page 1 (schema and header) stays intact.
             for (std::size_t i = 4096; i < 8192; ++i) bytes[i] = static_cast<char>(0xa5);
             write_bytes(p, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(path_.parent_path());
        c.make(path_);
        if (::testing::Test::HasFatalFailure()) return;
        const std::string original = read_bytes(path_);
        log_.clear();
        {
            Store s(log_, path_);
            EXPECT_EQ(error_count(log_), 1u);
            EXPECT_TRUE(log_.contains(LogLevel::Error, path_.string()));
            EXPECT_EQ(s.get_int("coins"), 0);
            s.set_int("coins", 6);
        }
        EXPECT_EQ(read_bytes(kept(1)), original);
        EXPECT_EQ(Store(log_, path_).get_int("coins"), 6);
        EXPECT_EQ(error_count(log_), 1u);
    }
}

TEST_F(StoreTest, FailedOpenMovesTheObstacleAside) {
    // A directory where the file should be cannot be opened at all.
    fs::create_directories(path_);
    write_bytes(path_ / "inside.txt", "keep me");
    {
        Store s(log_, path_);
        EXPECT_EQ(error_count(log_), 1u);
        EXPECT_TRUE(log_.contains(LogLevel::Error, path_.string()));
        s.set_int("coins", 3);
    }
    EXPECT_EQ(read_bytes(kept(1) / "inside.txt"), "keep me");
    EXPECT_EQ(Store(log_, path_).get_int("coins"), 3);
}

// Another connection holding the write lock makes every save fail, as a full
// disk would, without needing one.
TEST_F(StoreTest, FailedWritesKeepTheValueAndAreSavedLater) {
    Store s(log_, path_);
    s.set_int("coins", 1);

    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &blocker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    s.set_int("coins", 5);
    s.set_float("speed", 2.0f);
    EXPECT_EQ(s.get_int("coins"), 5);
    EXPECT_EQ(s.get_float("speed"), 2.0f);
    EXPECT_EQ(error_count(log_), 1u) << "a run of failures is reported once";
    EXPECT_TRUE(log_.contains(LogLevel::Error, "\"coins\""));
    EXPECT_TRUE(log_.contains(LogLevel::Error, path_.string()));

    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);

    // The same value again must still be written: the earlier write failed.
    s.set_int("coins", 5);
    {
        Store other(log_, path_);
        EXPECT_EQ(other.get_int("coins"), 5);
        EXPECT_EQ(other.get_float("speed"), 2.0f);
    }
    EXPECT_EQ(error_count(log_), 1u);
}

class StoreDirectoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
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
