// Every kind of file the store cannot use gets the same treatment: one error
// line naming it, the file kept aside under the next free ".corrupt-N" name (an
// earlier kept file is never overwritten), and play going on with an empty
// store that saves normally from then on.

#include "engine/Store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <pwd.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "support/Process.hpp"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Store;
using testing_support::read_file;
using testing_support::write_file;

namespace {

std::string random_bytes(std::size_t n, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) {
        ADD_FAILURE() << "expected exactly one \"" << from << "\" in the sample store";
        return text;
    }
    return text.replace(at, from.size(), to);
}

fs::path with_suffix(fs::path p, const std::string& suffix) {
    p += suffix;
    return p;
}

// A good store of several pages, fully checkpointed into the one file (no
// side files), so cutting it anywhere damages data the store relied on.
std::string good_store_bytes(const fs::path& scratch) {
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const fs::path p = scratch / Store::file_name;
    {
        Log quiet;
        quiet.set_echo(false);
        Store s(quiet, p);
        for (int i = 0; i < 300; ++i) s.set_int("coins of a rather long key name number " + std::to_string(i), i + 1);
    }
    std::string bytes = read_file(p);
    fs::remove_all(scratch);
    return bytes;
}

void write_foreign_database(const fs::path& p) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db,
                                "CREATE TABLE photos(id INTEGER PRIMARY KEY, title TEXT, taken REAL);"
                                "INSERT INTO photos(title, taken) VALUES('harbour', 1.5), ('bridge', 2.5);",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK);
}

class StoreDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() /
               ("brisko-store-damage-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        path_ = dir_ / "saves" / Store::file_name;
    }
    void TearDown() override {
        std::error_code ec;
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    fs::path path_;
};

// What was at `p`: its bytes, or for a directory what it held.
std::string contents(const fs::path& p) {
    return fs::is_directory(p) ? "dir:" + read_file(p / "inside.txt") : read_file(p);
}

// Opens a store on the damaged file at `path`, with an earlier kept file
// already at ".corrupt-1", and checks the whole contract; `original` is what
// the damaged file held. Returns the failures as text so that the same check
// can run in a child process.
std::string check_damaged_file_is_kept_aside(const fs::path& path, const std::string& original) {
    std::string failures;
    auto fail = [&](const std::string& what) { failures += what + "\n"; };
    const fs::path earlier = with_suffix(path, ".corrupt-1");
    const fs::path kept = with_suffix(path, ".corrupt-2");
    write_file(earlier, "an earlier kept file");

    Log log;
    log.set_echo(false);
    log.set_capture(true);
    {
        Store s(log, path);
        std::size_t errors = 0;
        std::string error_text;
        for (const auto& line : log.lines())
            if (line.level == LogLevel::Error) {
                ++errors;
                error_text = line.text;
            }
        if (errors != 1) fail("expected one error line, got " + std::to_string(errors));
        if (error_text.find(path.string()) == std::string::npos)
            fail("the error line does not name the file: " + error_text);
        if (error_text.find(kept.string()) == std::string::npos)
            fail("the error line does not say where the file was kept: " + error_text);
        if (error_text.find('\n') != std::string::npos) fail("the error line spans lines: " + error_text);
        if (s.get_int("coins of a rather long key name number 7") != 0) fail("the new store is not empty");
        s.set_int("coins", 77);
    }
    if (read_file(earlier) != "an earlier kept file") fail("the earlier kept file was overwritten");
    std::error_code ec;
    if (!fs::exists(kept)) {
        fail("nothing kept at " + kept.string());
    } else {
        // Give an unreadable file its read permission back (a no-op otherwise) to compare.
        if (!fs::is_directory(kept)) fs::permissions(kept, fs::perms::owner_read, fs::perm_options::add, ec);
        if (contents(kept) != original) fail("what was kept is not the original");
    }
    log.clear();
    Store reopened(log, path);
    if (reopened.get_int("coins") != 77) fail("a value saved after the damage did not survive a reopen");
    if (!log.lines().empty()) fail("the fresh store logged on reopen: " + log.lines().front().text);
    return failures;
}

TEST_F(StoreDamageTest, DamagedFilesAreKeptAsideAndPlayGoesOnEmpty) {
    const std::string good = good_store_bytes(dir_ / "scratch");
    ASSERT_GE(good.size(), 3u * 4096u) << "the sample store should span several pages";

    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
    };
    auto bytes = [](std::string b) { return [b](const fs::path& p) { write_file(p, b); }; };
    std::vector<Case> cases = {
        {"zero length", bytes("")},
        {"random bytes", bytes(random_bytes(8192, 1))},
        {"a valid header then random bytes", bytes(good.substr(0, 100) + random_bytes(8092, 2))},
        {"another program's database", write_foreign_database},
        // Every page intact, but one key now repeats another, out of order:
        // the table can no longer be trusted to update the right row.
        {"a key stored twice", bytes(replaced(good, "number 10int", "number 11int"))},
        {"a directory in its place",
         [](const fs::path& p) {
             fs::create_directories(p);
             write_file(p / "inside.txt", "keep me");
         }},
    };
    // Cut short anywhere: inside the header, inside the first page, a page or
    // more short, or by only a few bytes at the end.
    for (std::size_t cut : {good.size() - 1, good.size() - 9, good.size() - 4096, std::size_t{4096}, std::size_t{512},
                            std::size_t{100}, std::size_t{10}})
        cases.push_back({"truncated to " + std::to_string(cut) + " of " + std::to_string(good.size()) + " bytes",
                         bytes(good.substr(0, cut))});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(path_.parent_path());
        c.make(path_);
        if (HasFatalFailure()) return;
        EXPECT_EQ(check_damaged_file_is_kept_aside(path_, contents(path_)), "");
    }
}

// Root reads any file whatever its mode, so the check runs in a child that
// gives up root first; an ordinary user runs it directly.
TEST_F(StoreDamageTest, UnreadableFileIsKeptAside) {
    fs::create_directories(path_.parent_path());
    const std::string original = good_store_bytes(dir_ / "scratch");
    write_file(path_, original);
    fs::permissions(path_, fs::perms::none);
    if (::geteuid() != 0) {
        EXPECT_EQ(check_damaged_file_is_kept_aside(path_, original), "");
        return;
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "running as root with no 'nobody' user to drop to; root ignores permissions";
    // The player's own file, in the player's own directory, that the player cannot read.
    for (const fs::path& d : {dir_, path_.parent_path(), path_})
        ASSERT_EQ(::chown(d.c_str(), nobody->pw_uid, nobody->pw_gid), 0) << std::strerror(errno);

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        ::close(fds[0]);
        std::string result;
        if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
            result = "skip: cannot drop root";
        else if (::access(path_.c_str(), R_OK) == 0)
            result = "skip: the file is still readable";
        else
            result = check_damaged_file_is_kept_aside(path_, original);
        (void)!::write(fds[1], result.data(), result.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buf[512];
    for (ssize_t r; (r = ::read(fds[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<std::size_t>(r));
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    if (result.rfind("skip: ", 0) == 0) GTEST_SKIP() << result.substr(6) << "; root ignores permissions";
    EXPECT_EQ(result, "");
}

}  // namespace
