// What is no fault of the file: a full disk, a lock another program holds,
// something standing where a side file goes, the litter of a killed opener.
// The file stays where it is, what it holds is played from, and saving
// starts again once it can.

#include "engine/Store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "support/Process.hpp"
#include "support/SmallDisk.hpp"

namespace fs = std::filesystem;
using engine::Log;
using engine::LogLevel;
using engine::Store;
using testing_support::ScratchDir;

namespace {

fs::path with(const fs::path& p, const std::string& suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

std::size_t errors(const Log& log) {
    std::size_t n = 0;
    for (const auto& line : log.lines()) n += line.level == LogLevel::Error;
    return n;
}

std::string all_lines(const Log& log) {
    std::string out;
    for (const auto& line : log.lines()) out += line.text + "\n";
    return out;
}

// Nothing named like a kept or half-made store beside `file`.
std::string litter_beside(const fs::path& file) {
    std::string found;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        const std::string name = entry.path().filename().string();
        for (const char* mark : {".corrupt-", ".new-", ".check", ".moving-aside"})
            if (name.find(mark) != std::string::npos) found += name + " ";
    }
    return found;
}

void make_progress(const fs::path& file) {
    Log quiet;
    quiet.set_echo(false);
    Store s(quiet, file);
    s.set_int("Total Money", 620);
    s.set_int("Tatorial", 1);
}

// The whole story on a full disk, run where the disk can be made small.
std::string full_disk_at_launch(const fs::path& dir) {
    std::string failures;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures += what + "\n";
    };
    const fs::path file = dir / Store::file_name, filler = dir / "filler";
    make_progress(file);
    testing_support::fill_disk(filler);

    Log log;
    log.set_echo(false);
    log.set_capture(true);
    {
        Store s(log, file);
        expect(s.get_int("Total Money") == 620 && s.get_int("Tatorial") == 1, "the progress was not loaded");
        expect(errors(log) == 1, "expected one error line:\n" + all_lines(log));
        expect(log.contains(LogLevel::Error, "saving again once it can"),
               "the line does not say so:\n" + all_lines(log));
        expect(litter_beside(file).empty(), "moved or left: " + litter_beside(file));
        s.set_int("Total Money", 1620);
        s.set_int("Total Money", 1620);
        expect(s.get_int("Total Money") == 1620, "the new value is not in memory");
        expect(errors(log) == 1, "a failing save was reported again:\n" + all_lines(log));

        fs::remove(filler);
        // Saving starts again during play, not only at the end.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        s.set_int("Game First Play", 1);
        Log other_log;
        other_log.set_echo(false);
        Store other(other_log, file);
        expect(other.get_int("Total Money") == 1620 && other.get_int("Game First Play") == 1,
               "what was set while the disk was full was not saved once it had room");
    }
    Store reopened(log, file);
    expect(reopened.get_int("Total Money") == 1620 && reopened.get_int("Tatorial") == 1,
           "the reopened store lost values");
    expect(errors(log) == 1, "reopening logged an error:\n" + all_lines(log));
    return failures;
}

std::string full_disk_mid_run(const fs::path& dir) {
    std::string failures;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures += what + "\n";
    };
    const fs::path file = dir / Store::file_name, filler = dir / "filler";
    Log log;
    log.set_echo(false);
    log.set_capture(true);
    {
        Store s(log, file);
        s.set_int("Total Money", 620);
        testing_support::fill_disk(filler);
        for (int i = 0; i < 50; ++i) s.set_int("key" + std::to_string(i), i);
        expect(errors(log) <= 1, "a run of failures is one line:\n" + all_lines(log));
        fs::remove(filler);
        s.set_int("Total Money", 2620);
    }
    Store reopened(log, file);
    for (int i = 0; i < 50; ++i)
        expect(reopened.get_int("key" + std::to_string(i)) == i, "key" + std::to_string(i) + " was lost");
    expect(reopened.get_int("Total Money") == 2620, "the last value was lost");
    expect(litter_beside(file).empty(), "moved or left: " + litter_beside(file));
    if (!failures.empty()) failures += all_lines(log);
    return failures;
}

TEST(StoreOutage, AFullDiskKeepsTheFileAndItsProgressAndSavesOnceThereIsRoom) {
    const std::pair<const char*, std::function<std::string(const fs::path&)>> stories[] = {
        {"full at launch", full_disk_at_launch},
        {"full mid-run", full_disk_mid_run},
    };
    for (const auto& [name, story] : stories) {
        SCOPED_TRACE(name);
        ScratchDir dir;
        std::string why;
        const auto result = testing_support::on_small_disk(
            dir.path(), 64, [&] { return story(dir.path()); }, why);
        if (!result)
            GTEST_SKIP() << "cannot mount a small disk here (" << why << "); the full-disk stories are skipped";
        EXPECT_EQ(*result, "");
    }
}

// A blocker holding the file with an exclusive lock, as another program might.
struct Lock {
    sqlite3* db = nullptr;
    explicit Lock(const fs::path& file) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    }
    ~Lock() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Each leaves the file alone and its values loaded, says so once, and lets
// saving start again once it is out of the way.
TEST(StoreOutage, ALockOrSomethingInTheWayOfASideFileIsNoDamage) {
    struct Case {
        const char* name;
        std::function<std::function<void()>(const fs::path&)> block;  // returns how to unblock
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a directory named -wal",
         [](const fs::path& f) {
             fs::create_directories(with(f, "-wal"));
             return std::function<void()>([f] { fs::remove(with(f, "-wal")); });
         },
         "-wal is a directory"},
        {"a directory named -journal",
         [](const fs::path& f) {
             fs::create_directories(with(f, "-journal"));
             return std::function<void()>([f] { fs::remove(with(f, "-journal")); });
         },
         "-journal is a directory"},
        {"locked by another program",
         [](const fs::path& f) {
             auto lock = std::make_shared<Lock>(f);
             return std::function<void()>([lock]() mutable { lock.reset(); });
         },
         "locked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const fs::path file = dir / Store::file_name;
        make_progress(file);
        auto unblock = c.block(file);
        Log log;
        log.set_echo(false);
        log.set_capture(true);
        {
            Store s(log, file);
            EXPECT_EQ(s.get_int("Total Money"), 620);
            EXPECT_EQ(s.get_int("Tatorial"), 1);
            EXPECT_EQ(errors(log), 1u) << all_lines(log);
            EXPECT_TRUE(log.contains(LogLevel::Error, c.says)) << all_lines(log);
            EXPECT_EQ(litter_beside(file), "");
            s.set_int("Privacy Policy Accepted", 1);
            unblock();
        }
        EXPECT_EQ(errors(log), 1u) << all_lines(log);
        Store reopened(log, file);
        EXPECT_EQ(reopened.get_int("Total Money"), 620);
        EXPECT_EQ(reopened.get_int("Privacy Policy Accepted"), 1) << "set while blocked, saved once unblocked";
        EXPECT_EQ(errors(log), 1u) << all_lines(log);
    }
}

// A fresh store being made by a copy of the game that was killed stays
// behind as <file>.new-PID-N with its side files; the next open clears what
// a process that no longer runs left, never what a running one is making.
TEST(StoreOutage, WhatAKilledOpenerLeftIsRemovedAtTheNextOpen) {
    ScratchDir dir;
    const fs::path file = dir / Store::file_name;
    make_progress(file);
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string gone = ".new-" + std::to_string(dead) + "-1";
    const std::string running = ".new-" + std::to_string(::getppid()) + "-1";
    for (const std::string& suffix : {gone, gone + "-wal", gone + "-shm", std::string(".check"),
                                      std::string(".check-wal"), ".moving-aside-" + std::to_string(dead), running})
        testing_support::write_file(with(file, suffix), "left over");
    Log log;
    log.set_echo(false);
    log.set_capture(true);
    Store s(log, file);
    EXPECT_EQ(s.get_int("Total Money"), 620);
    EXPECT_EQ(litter_beside(file), Store::file_name + running + " ");
    EXPECT_TRUE(log.lines().empty()) << all_lines(log);
}

}  // namespace
