// The game binary at the edges of a launch: input it refuses before anything
// is created, a second copy on the same store, and signals that stop a run.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "engine/Log.hpp"
#include "engine/Store.hpp"
#include "support/Process.hpp"

namespace fs = std::filesystem;
using testing_support::read_file;

namespace {

class Launch : public ::testing::Test {
protected:
    // Runs the game to its end, stderr kept; exit code and stderr.
    std::pair<int, std::string> run(const std::string& args) {
        const fs::path err = dir_ / "err";
        const auto r = testing_support::run_capturing(std::string("'") + BRISKO_CITY_BINARY + "' " + args + " 2>'" +
                                                      err.string() + "'");
        return {r.exit_code, read_file(err)};
    }

    // A game process of our own, started with its stdout and stderr in files.
    struct Game {
        pid_t pid = -1;
        fs::path out, err;
    };
    Game start(const std::string& name, const std::vector<std::string>& args) {
        Game g{-1, dir_ / (name + ".out"), dir_ / (name + ".err")};
        std::vector<std::string> argv = {BRISKO_CITY_BINARY};
        argv.insert(argv.end(), args.begin(), args.end());
        g.pid = ::fork();
        if (g.pid == 0) {
            const int out = ::open(g.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(g.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::dup2(err, 2);
            std::vector<char*> raw;
            for (auto& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        return g;
    }
    // Waits until the game's stderr shows `text`; false after 20 s.
    static bool wait_for(const Game& g, const std::string& text) {
        for (int i = 0; i < 2000; ++i) {
            if (read_file(g.err).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The exit status as a shell reports it (128 + a signal that killed it);
    // a game still running after 20 s is killed and reported as -1.
    static int finish(Game& g) {
        int status = 0;
        for (int i = 0; i < 2000; ++i) {
            if (::waitpid(g.pid, &status, WNOHANG) == g.pid) {
                g.pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(g.pid, SIGKILL);
        ::waitpid(g.pid, &status, 0);
        g.pid = -1;
        return -1;
    }

    testing_support::ScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

// Every one of these stops with exit code 2 and one line saying why, and no
// data directory is made: the store is never opened.
TEST_F(Launch, BadInputExitsTwoBeforeTheStoreOpens) {
    fs::create_directories(dir_ / "folder.script");
    testing_support::write_file(dir_ / "s.script", "wait 1\n");
    fs::create_symlink("loop", dir_ / "loop");
    struct Case {
        std::string args;
        std::string says;
        fs::path data;
    };
    const fs::path data = dir_ / "data";
    const std::vector<Case> cases = {
        {"--scene nope", "needs the name of a scene", data},
        {"--script '" + (dir_ / "folder.script").string() + "'", "it is a directory", data},
        {"--script /dev/zero", "not a regular file", data},
        {"--script '" + (dir_ / "s.script").string() + "' --record '" + (dir_ / "s.script").string() + "'",
         "would overwrite the script", data},
        {"--seconds 0x10", "--seconds", data},
        {"--bot mission", "cannot be looked into", dir_ / "loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto [code, err] = run("--headless --data-dir '" + c.data.string() + "' " + c.args);
        EXPECT_EQ(code, 2);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find("Brisko City: playing"), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(data)) << "nothing may be created";
    }
    EXPECT_EQ(read_file(dir_ / "s.script"), "wait 1\n") << "the script must not be overwritten";
}

// A phone runs one copy: the game reads its progress once, at the start, so
// a second copy saving beside the first would save over it.
TEST_F(Launch, ASecondCopyOnTheSameStoreIsRefusedAndTheFirstPlaysOn) {
    const std::string data = (dir_ / "data").string();
    Game first = start("first", {"--headless", "--realtime", "--seconds", "30", "--data-dir", data});
    ASSERT_TRUE(wait_for(first, "Brisko City: playing")) << read_file(first.err);
    const auto [code, err] = run("--headless --seconds 1 --data-dir '" + data + "'");
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("another copy of the game is playing from " + data), std::string::npos) << err;
    EXPECT_EQ(err.find("Brisko City: playing"), std::string::npos) << err;
    ::kill(first.pid, SIGTERM);
    EXPECT_EQ(finish(first), 128 + SIGTERM);
    // Once the first has gone, the store is free again.
    EXPECT_EQ(run("--headless --seconds 0.1 --data-dir '" + data + "'").first, 0);
}

// A signal stops the run at the end of a frame: the log's last line says so,
// the recording is whole and replays to the same state, and the store is
// closed as at a normal end (its log folded in).
TEST_F(Launch, ASignalStopsTheRunCleanlyAndItsRecordingReplays) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string name = "run" + std::to_string(signal);
        const fs::path data = dir_ / name, recording = dir_ / (name + ".rec");
        Game g = start(name, {"--headless", "--scene", "Gameplay", "--seconds", "3600", "--digest", "--data-dir",
                              data.string(), "--record", recording.string()});
        ASSERT_TRUE(wait_for(g, "Brisko City: playing")) << read_file(g.err);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(g.pid, signal);
        EXPECT_EQ(finish(g), 128 + signal);
        const std::string err = read_file(g.err);
        const auto last = err.rfind("Brisko City: stopped after ");
        ASSERT_NE(last, std::string::npos) << err;
        EXPECT_EQ(err.find('\n', last), err.size() - 1) << "the last line: " << err.substr(last);
        const std::string digest = read_file(g.out);
        ASSERT_EQ(digest.rfind("digest: ", 0), 0u) << digest;

        EXPECT_FALSE(fs::exists(data / "progress.sqlite3-wal")) << "the store was not closed";
        engine::Log log;
        log.set_echo(false);
        log.set_capture(true);
        {
            engine::Store store(log, data / engine::Store::file_name);
            EXPECT_EQ(store.get_int("waponsid0"), 1);
        }
        EXPECT_TRUE(log.lines().empty());

        const auto replay = testing_support::run_capturing(
            std::string("'") + BRISKO_CITY_BINARY + "' --headless --scene Gameplay --digest --data-dir '" +
            (dir_ / (name + "-replay")).string() + "' --script '" + recording.string() + "' 2>'" +
            (dir_ / "replay.err").string() + "'");
        EXPECT_EQ(replay.exit_code, 0) << read_file(dir_ / "replay.err");
        EXPECT_EQ(replay.out, digest);
        const std::string replay_err = read_file(dir_ / "replay.err");
        EXPECT_NE(replay_err.find(err.substr(last)), std::string::npos) << "the replay stops at the same time";
    }
}

}  // namespace
