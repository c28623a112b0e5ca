/*
 * Runs a test body on a tiny tmpfs in a forked child and brings its answer back through a pipe.
 * The child enters its own mount namespace, mounts the disk, runs the body and writes one string,
 * prefixed \"ok:\" or \"skip:\". The parent reads to the end, reaps the child and sorts the
 * outcome by that prefix.
 */
#include "support/SmallDisk.hpp"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

namespace {

// The text goes out in a single write, as the kernel requires for the id map files; a short write
// counts as failure.
bool write_text(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

// Into a mount namespace of our own: as root directly, otherwise inside a
// user namespace where this user is root.
std::string enter_own_mounts() {
    if (::geteuid() == 0) {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
    } else {
        // Read before unshare, because inside the new user namespace the ids are unmapped until
        // the maps are written.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        // Without root, the kernel refuses gid_map until setgroups is denied, so this has to come
        // first.
        write_text("/proc/self/setgroups", "deny");
        // For user 1000 the line is \"0 1000 1\": id 0 inside stands for 1000 outside, for a
        // single id.
        if (!write_text("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !write_text("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return "cannot map the user into its namespace";
    }
    // Nothing mounted here may reach the namespace the tests run in.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("making mounts private: ") + std::strerror(errno);
    return {};
}

}  // namespace

std::optional<std::string> on_small_disk(const std::filesystem::path& dir, std::size_t kib,
                                         const std::function<std::string()>& body, std::string& why) {
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "pipe failed";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        why = "fork failed";
        return std::nullopt;
    }
    if (child == 0) {
        ::close(fds[0]);
        std::string result;
        if (std::string e = enter_own_mounts(); !e.empty())
            result = "skip:" + e;
        else if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                         ("size=" + std::to_string(kib) + "k").c_str()) != 0)
            result = std::string("skip:mount tmpfs: ") + std::strerror(errno);
        else
            result = "ok:" + body();
        const char* p = result.data();
        // A pipe may take only part of a long result, so the rest is sent in further writes.
        for (std::size_t left = result.size(); left > 0;) {
            const ssize_t n = ::write(fds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string result;
    char buf[4096];
    // Reading ends when the child's end closes. It comes before waitpid because a result larger
    // than the pipe's buffer would leave the child blocked in write.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) result.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (result.rfind("ok:", 0) == 0) return result.substr(3);
    why = result.rfind("skip:", 0) == 0 ? result.substr(5) : "the child died (status " + std::to_string(status) + ")";
    // A crash is returned as text, not as an empty optional, so that the caller fails instead of
    // skipping.
    if (result.rfind("skip:", 0) != 0) return "the child died before reporting (status " + std::to_string(status) + ")";
    return std::nullopt;
}

void fill_disk(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    std::vector<char> block(4096, 'x');
    // Big blocks first, then single bytes for the last partial page.
    for (std::size_t size : {std::size_t{4096}, std::size_t{1}})
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {}
    ::close(fd);
}

}  // namespace testing_support
