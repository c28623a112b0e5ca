// Kills a process that is writing progress at random moments, again and again,
// and checks that nothing it had been told was saved is ever lost, and that the
// file it leaves behind always opens as a good store.
//
// The writer is a forked child: it opens the store, writes a numbered stream of
// values and, after each set returns, sends the number down a pipe. Whatever
// reached the pipe had been acknowledged by the store, so it must be in the file
// whatever moment the SIGKILL landed on (while opening, mid-commit, during a
// checkpoint). BRISKO_CRASH_POINTS sets the number of kills (200 by default);
// BRISKO_CRASH_SEED repeats a run.

#include "engine/Store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::Log;
using engine::Store;

namespace {

int crash_points() {
    const char* v = std::getenv("BRISKO_CRASH_POINTS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 200;
}

std::uint64_t crash_seed() {
    if (const char* v = std::getenv("BRISKO_CRASH_SEED"); v && *v) return std::strtoull(v, nullptr, 10);
    return std::random_device{}();
}

// The stream cycles through a fixed set of keys, as a game rewrites the same
// few keys all the time; it also keeps the file, and each round, the same size.
constexpr std::int64_t key_count = 500;
std::string key(std::int64_t n) { return "k" + std::to_string(n % key_count); }

// Odd numbers are stored as floats so both kinds go through the same crashes.
float float_value(std::int64_t n) { return static_cast<float>(n) + 0.5f; }

// The child's whole life: it never returns and never runs a destructor, so
// whatever reaches the file was committed inside set itself.
[[noreturn]] void write_stream(const fs::path& file, std::int64_t first, int ack_fd) {
    Log log;
    log.set_capture(true);
    Store store(log, file);
    for (std::int64_t n = first;; ++n) {
        if (n % 2)
            store.set_float(key(n), float_value(n));
        else
            store.set_int(key(n), static_cast<std::int32_t>(n));
        store.set_int("last", static_cast<std::int32_t>(n));
        // Any line means the store had trouble (a failed save is kept in
        // memory only), so acknowledging would be a lie: stop and say so.
        if (!log.lines().empty()) ::_exit(3);
        const char* p = reinterpret_cast<const char*>(&n);
        for (std::size_t left = sizeof n; left > 0;) {
            const ssize_t w = ::write(ack_fd, p, left);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) ::_exit(4);
            p += w;
            left -= static_cast<std::size_t>(w);
        }
    }
}

class StoreCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("brisko-store-crash-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "saves");
        path_ = dir_ / "saves" / Store::file_name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // One writer, killed at a random point. Returns false (after reporting) when
    // the writer did not die by the kill.
    bool run_writer(std::mt19937_64& rng, std::int64_t first, std::vector<std::int64_t>& acked) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe: " << std::strerror(errno);
            return false;
        }
        const pid_t child = ::fork();
        if (child == -1) {
            ADD_FAILURE() << "fork: " << std::strerror(errno);
            return false;
        }
        if (child == 0) {
            ::close(fds[0]);
            write_stream(path_, first, fds[1]);
        }
        ::close(fds[1]);

        // Kill after a random number of acknowledged writes (none: while it
        // opens) plus a random few microseconds, so the kill lands anywhere.
        const auto wanted = std::uniform_int_distribution<std::size_t>(0, 40)(rng);
        const auto extra = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 400)(rng));
        std::size_t seen = 0;
        std::vector<char> pending;
        auto read_acks = [&](int timeout_ms) {
            pollfd pfd{fds[0], POLLIN, 0};
            if (::poll(&pfd, 1, timeout_ms) <= 0) return false;
            char buf[4096];
            const ssize_t r = ::read(fds[0], buf, sizeof buf);
            if (r <= 0) return false;
            pending.insert(pending.end(), buf, buf + r);
            std::size_t whole = pending.size() / sizeof(std::int64_t) * sizeof(std::int64_t);
            for (std::size_t i = 0; i < whole; i += sizeof(std::int64_t)) {
                std::int64_t n;
                std::memcpy(&n, pending.data() + i, sizeof n);
                acked.push_back(n);
                ++seen;
            }
            pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole));
            return true;
        };
        bool alive = true;
        while (alive && seen < wanted) alive = read_acks(10000);
        std::this_thread::sleep_for(extra);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Acknowledgements written before the kill are still in the pipe.
        while (read_acks(0)) {}
        ::close(fds[0]);

        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            ADD_FAILURE() << "the writer ended by itself (status " << status
                          << "; exit 3 means the store logged a line while saving)";
            return false;
        }
        if (!alive && seen < wanted) {
            ADD_FAILURE() << "the writer stopped acknowledging after " << seen << " writes";
            return false;
        }
        return true;
    }

    // Opens the store at `file` and checks that each key holds its latest
    // acknowledged write (`latest`, by key index), or the one write after it.
    void check(const fs::path& file, const std::vector<std::int64_t>& latest, std::int64_t max_acked) {
        Log log;
        log.set_echo(false);
        log.set_capture(true);
        Store store(log, file);
        for (const auto& line : log.lines()) ADD_FAILURE() << "reopening logged: " << line.text;
        for (const auto& entry : fs::directory_iterator(file.parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "moved aside: " << entry.path();
        // At most one write can be committed but not yet acknowledged.
        const std::int64_t unacked = max_acked + 1;
        auto holds = [&](std::int64_t n) {
            return n % 2 ? store.get_float(key(n)) == float_value(n)
                         : store.get_int(key(n)) == static_cast<std::int32_t>(n);
        };
        std::size_t lost = 0;
        for (std::int64_t k = 0; k < key_count; ++k) {
            const std::int64_t n = latest[static_cast<std::size_t>(k)];
            if (n == 0 || holds(n) || (unacked % key_count == k && holds(unacked))) continue;
            if (++lost <= 5) ADD_FAILURE() << "acknowledged write " << n << " is lost";
        }
        const std::int32_t last = store.get_int("last");
        EXPECT_TRUE(last == max_acked || last == unacked) << "last " << last << ", acknowledged " << max_acked;
    }

    fs::path dir_;
    fs::path path_;
};

TEST_F(StoreCrashTest, AcknowledgedWritesSurviveSigkillAtRandomPoints) {
    const int points = crash_points();
    const std::uint64_t seed = crash_seed();
    SCOPED_TRACE("BRISKO_CRASH_SEED=" + std::to_string(seed) + " repeats this run");
    std::mt19937_64 rng(seed);

    std::vector<std::int64_t> acked;
    std::vector<std::int64_t> latest(key_count, 0);
    std::int64_t max_acked = 0;
    const fs::path copy = dir_ / "copy" / Store::file_name;
    for (int round = 0; round < points; ++round) {
        SCOPED_TRACE("kill #" + std::to_string(round + 1));
        acked.clear();
        if (!run_writer(rng, max_acked + 1, acked)) return;
        for (std::int64_t n : acked) {
            latest[static_cast<std::size_t>(n % key_count)] = n;
            max_acked = std::max(max_acked, n);
        }

        // Reopening in place checkpoints the log and tidies up, so the next
        // writer would always start clean. Most rounds therefore check a copy
        // of the files as the kill left them, and the next writer opens (and
        // recovers) the crashed originals itself; its log then grows across
        // rounds until checkpoints happen mid-stream, where kills land too.
        const bool in_place = round % 16 == 15 || round + 1 == points;
        fs::path target = path_;
        if (!in_place) {
            fs::remove_all(copy.parent_path());
            fs::create_directories(copy.parent_path());
            for (std::string_view suffix : {"", "-wal"}) {
                fs::path from = path_, to = copy;
                from += std::string(suffix);
                to += std::string(suffix);
                if (fs::exists(from)) fs::copy_file(from, to);
            }
            target = copy;
        }
        check(target, latest, max_acked);
        if (HasFailure()) return;
    }
    // A run whose kills all landed before the first write would prove little.
    EXPECT_GT(max_acked, points);
}

// A killed copy of the game must not leave a damaged file half kept: the
// opener moves the file and its log aside and creates a fresh store, and a
// SIGKILL anywhere in that must leave, once the next open has run, the
// refused file kept whole (byte for byte with its log), a fresh store that
// holds none of its keys, and no half-made files.
TEST_F(StoreCrashTest, MovingADamagedFileAsideSurvivesSigkillAtAnyPoint) {
    const std::uint64_t seed = crash_seed();
    SCOPED_TRACE("BRISKO_CRASH_SEED=" + std::to_string(seed) + " repeats this run");
    std::mt19937_64 rng(seed);
    auto with = [](const fs::path& p, const char* suffix) {
        fs::path out = p;
        out += suffix;
        return out;
    };
    auto bytes_of = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto write_bytes = [](const fs::path& p, const std::string& b) { std::ofstream(p, std::ios::binary) << b; };

    // The damaged file, with a live log holding a key of its own.
    {
        Log quiet;
        quiet.set_echo(false);
        Store s(quiet, path_);
        for (int i = 0; i < 400; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "key%04d", i);
            s.set_int(name, 1000 + i);
        }
    }
    const pid_t writer = ::fork();
    ASSERT_NE(writer, -1);
    if (writer == 0) {
        Log quiet;
        quiet.set_echo(false);
        Store s(quiet, path_);
        s.set_int("zz late", 7);  // lands in the log, far from the page damaged below
        ::_exit(0);
    }
    ::waitpid(writer, nullptr, 0);
    std::string main_bytes = bytes_of(path_);
    const std::string wal_bytes = bytes_of(with(path_, "-wal"));
    ASSERT_GE(main_bytes.size(), 4u * 4096u);
    ASSERT_FALSE(wal_bytes.empty());
    for (std::size_t i = 2 * 4096; i < 3 * 4096; ++i) main_bytes[i] = static_cast<char>(0xa5);
    auto lay_out = [&] {
        fs::remove_all(path_.parent_path());
        fs::create_directories(path_.parent_path());
        write_bytes(path_, main_bytes);
        write_bytes(with(path_, "-wal"), wal_bytes);
    };

    // How long the whole open takes, so kills land all through it.
    lay_out();
    const auto began = std::chrono::steady_clock::now();
    {
        Log quiet;
        quiet.set_echo(false);
        Store s(quiet, path_);
    }
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - began);

    const int rounds = std::max(1, crash_points() / 4);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("kill #" + std::to_string(round + 1));
        lay_out();
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(fds[0]);
            Log log;
            log.set_capture(true);
            log.set_echo(false);
            Store s(log, path_);
            s.set_int("fresh", 1);
            (void)!::write(fds[1], "k", 1);
            for (;;) ::pause();
        }
        ::close(fds[1]);
        const auto wait = std::uniform_int_distribution<long>(0, took.count() * 13 / 10)(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(wait));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        char ack = 0;
        const bool acked = ::read(fds[0], &ack, 1) == 1;
        ::close(fds[0]);

        Log log;
        log.set_capture(true);
        log.set_echo(false);
        {
            Store s(log, path_);
            EXPECT_EQ(s.get_int("zz late"), 0) << "the refused file's log was replayed into the fresh store";
            EXPECT_EQ(s.get_int("key0001"), 0) << "the fresh store holds the refused file's keys";
            if (acked) {
                EXPECT_EQ(s.get_int("fresh"), 1) << "an acknowledged write to the fresh store is lost";
            }
        }
        const fs::path kept = with(path_, ".corrupt-1");
        EXPECT_TRUE(bytes_of(kept) == main_bytes) << "the kept file is not the refused one";
        EXPECT_TRUE(bytes_of(with(kept, "-wal")) == wal_bytes) << "the kept file's log is not whole";
        EXPECT_FALSE(fs::exists(with(path_, ".corrupt-2"))) << "kept twice";
        for (const auto& entry : fs::directory_iterator(path_.parent_path())) {
            const std::string name = entry.path().filename().string();
            for (const char* mark : {".new-", ".check", ".moving-aside"})
                EXPECT_EQ(name.find(mark), std::string::npos) << "left behind: " << name;
        }
        if (HasFailure()) return;
    }
}

}  // namespace
