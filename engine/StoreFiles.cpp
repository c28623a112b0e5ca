#include "engine/StoreFiles.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <csignal>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <thread>

namespace engine::store_files {

fs::path with_suffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

bool path_taken(const fs::path& p) {
    std::error_code ec;
    // symlink_status so a dangling link still counts as taken; an error also
    // counts, so we never pick a name we could not check.
    auto st = fs::symlink_status(p, ec);
    return ec ? st.type() != fs::file_type::not_found : fs::exists(st);
}

std::string one_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool space = false;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += static_cast<char>(c);
    }
    return out;
}

std::string why_read_only(const fs::path& file) {
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    // access() asks with this process's own rights, as opening would.
    if (::access(dir.c_str(), W_OK) != 0) return "its folder is read-only";
    if (path_taken(file) && ::access(file.c_str(), W_OK) != 0 && errno != ENOENT) {
        // A file that may not even be read cannot be played from; in a folder
        // we may change, it is kept aside like a damaged one instead.
        if (::access(file.c_str(), R_OK) != 0 && errno == EACCES) return {};
        return "the file is read-only";
    }
    return {};
}

bool has_work_to_replay(const fs::path& file) {
    std::error_code ec;
    const auto wal = fs::file_size(with_suffix(file, "-wal"), ec);
    if (!ec && wal > 0) return true;
    return path_taken(with_suffix(file, "-journal"));
}

std::string size_damage(const fs::path& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) return {};  // not a plain file: SQLite's to judge
    // The store never leaves an empty file (a fresh one is built elsewhere and
    // linked into place), so an empty one is progress that was cut off.
    if (size == 0) return "the file is empty";
    std::array<unsigned char, 100> header{};
    {
        std::ifstream in(file, std::ios::binary);
        in.read(reinterpret_cast<char*>(header.data()), static_cast<std::streamsize>(header.size()));
        if (static_cast<std::size_t>(in.gcount()) < header.size()) {
            if (size >= 16 && std::string_view(reinterpret_cast<const char*>(header.data()), 16) ==
                                  std::string_view("SQLite format 3\0", 16))
                return "the file is cut short: " + std::to_string(size) + " bytes, shorter than its header";
            return {};
        }
    }
    if (std::string_view(reinterpret_cast<const char*>(header.data()), 16) != std::string_view("SQLite format 3\0", 16))
        return {};  // not a database at all; SQLite says so itself
    auto be32 = [&](std::size_t at) {
        return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 |
               std::uint32_t{header[at + 2]} << 8 | std::uint32_t{header[at + 3]};
    };
    const unsigned raw_page = unsigned{header[16]} << 8 | header[17];
    const std::uint64_t page = raw_page == 1 ? 65536 : raw_page;
    if (page < 512 || (page & (page - 1)) != 0) return {};  // SQLite refuses such a header itself
    if (size % page != 0)
        return "the file is cut short: " + std::to_string(size) + " bytes is not a whole number of " +
               std::to_string(page) + "-byte pages";
    // The page count in the header is valid when the change counter matches
    // the number it was written with. A log or journal being replayed may
    // still make up missing pages (a checkpoint cut off halfway), so then
    // only whole pages are asked for.
    const std::uint64_t pages = be32(28);
    if (pages != 0 && be32(24) == be32(92) && size < pages * page && !has_work_to_replay(file))
        return "the file is cut short: " + std::to_string(size) + " bytes where its header counts " +
               std::to_string(pages) + " pages of " + std::to_string(page) + " bytes";
    return {};
}

bool copy_with_side_files(const fs::path& from, const fs::path& to, std::string& reason) {
    remove_with_side_files(to);
    std::error_code ec;
    if (!fs::copy_file(from, to, ec)) {
        reason = "cannot copy it to " + to.string() + " to check it: " + ec.message();
        return false;
    }
    // Not the -shm index: the copy's connection rebuilds it from the log.
    for (std::string_view suffix : {std::string_view("-wal"), std::string_view("-journal")}) {
        const fs::path side = with_suffix(from, suffix);
        if (!path_taken(side)) continue;
        if (!fs::copy_file(side, with_suffix(to, suffix), ec)) {
            reason = "cannot copy " + side.string() + " to check it: " + ec.message();
            remove_with_side_files(to);
            return false;
        }
    }
    return true;
}

void remove_with_side_files(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
    for (auto suffix : side_suffixes) fs::remove(with_suffix(p, suffix), ec);
}

std::string side_file_obstacle(const fs::path& file) {
    for (auto suffix : side_suffixes) {
        const fs::path side = with_suffix(file, suffix);
        std::error_code ec;
        const auto type = fs::symlink_status(side, ec).type();
        if (type == fs::file_type::not_found || type == fs::file_type::regular) continue;
        if (ec) return "cannot look at " + side.string() + ": " + ec.message();
        const char* what = type == fs::file_type::directory ? "a directory"
                           : type == fs::file_type::symlink ? "a link"
                                                            : "no plain file";
        return side.string() + " is " + what + ", where SQLite keeps a side file; remove it to save again";
    }
    return {};
}

namespace {

fs::path move_note(const fs::path& file) { return with_suffix(file, ".moving-aside"); }

// Renames what is still at `file` and its side names to `to`, side files
// first: a fresh store must never find a log it would replay.
bool move_to(const fs::path& file, const fs::path& to, std::string& reason) {
    std::error_code ec;
    for (auto suffix : side_suffixes) {
        const fs::path side = with_suffix(file, suffix);
        if (!path_taken(side)) continue;
        fs::rename(side, with_suffix(to, suffix), ec);
        // The -shm index is rebuilt from the log; only it may be dropped.
        if (ec && !(suffix == "-shm" && fs::remove(side, ec))) {
            reason = "cannot move " + side.string() + ": " + ec.message();
            return false;
        }
    }
    if (path_taken(file)) {
        fs::rename(file, to, ec);
        if (ec) {
            reason = ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace

bool move_aside(const fs::path& file, fs::path& moved_to, std::string& reason) {
    // A number counts as taken if any of its side files exists too.
    constexpr unsigned max_attempts = 10000;
    for (unsigned n = 1; n <= max_attempts; ++n) {
        const std::string name = file.filename().string() + ".corrupt-" + std::to_string(n);
        const fs::path candidate = file.parent_path() / name;
        bool taken = path_taken(candidate);
        for (auto suffix : side_suffixes) taken = taken || path_taken(with_suffix(candidate, suffix));
        if (taken) continue;

        // The note appears whole (written beside it, then renamed), naming where the files go.
        const fs::path note = move_note(file);
        const fs::path draft = with_suffix(note, "-" + std::to_string(::getpid()));
        {
            std::ofstream out(draft, std::ios::binary | std::ios::trunc);
            out << name << '\n';
            out.close();
            std::error_code ec;
            if (!out) {
                fs::remove(draft, ec);
                reason = "cannot write " + note.string();
                return false;
            }
            fs::rename(draft, note, ec);
            if (ec) {
                fs::remove(draft, ec);
                reason = "cannot write " + note.string() + ": " + ec.message();
                return false;
            }
        }
        return finish_moving_aside(file, moved_to, reason);
    }
    reason = "no free name after " + std::to_string(max_attempts) + " tries";
    return false;
}

bool finish_moving_aside(const fs::path& file, fs::path& moved_to, std::string& reason) {
    const fs::path note = move_note(file);
    if (!path_taken(note)) return true;
    std::string name;
    {
        std::ifstream in(note, std::ios::binary);
        std::getline(in, name);
    }
    const std::string prefix = file.filename().string() + ".corrupt-";
    const bool sound = name.size() > prefix.size() && name.rfind(prefix, 0) == 0 &&
                       name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
    std::error_code ec;
    if (!sound) {
        // Not a note this store wrote (nor one cut off: it appears whole), so there is nothing to finish.
        fs::remove(note, ec);
        return true;
    }
    const fs::path to = file.parent_path() / name;
    if (!move_to(file, to, reason)) return false;
    fs::remove(note, ec);
    if (ec) {
        reason = "cannot remove " + note.string() + ": " + ec.message();
        return false;
    }
    moved_to = to;
    return true;
}

void remove_leftovers(const fs::path& file) {
    remove_with_side_files(with_suffix(file, ".check"));
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string fresh = file.filename().string() + ".new-";
    const std::string draft = move_note(file).filename().string() + "-";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // <file>.new-PID-N with its side files, and <file>.moving-aside-PID.
        const bool is_fresh = name.rfind(fresh, 0) == 0;
        if (!is_fresh && name.rfind(draft, 0) != 0) continue;
        const std::size_t from = is_fresh ? fresh.size() : draft.size();
        const std::size_t dash = is_fresh ? name.find('-', from) : name.size();
        if (dash == std::string::npos) continue;
        long pid = 0;
        const auto [p, err] = std::from_chars(name.data() + from, name.data() + dash, pid);
        if (err != std::errc() || p != name.data() + dash || pid <= 0) continue;
        // Its maker still running may be making it now; a process of our own
        // makes one only inside create_atomically, so ours is left over too.
        if (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

bool create_atomically(const fs::path& file, const char* schema_sql, std::string& reason) {
    static unsigned made = 0;
    const fs::path fresh = with_suffix(file, ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    remove_with_side_files(fresh);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, schema_sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) reason = one_line(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // Closing the only connection folds the log into the file and removes it.
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
        remove_with_side_files(fresh);
        return false;
    }
    bool placed = ::link(fresh.c_str(), file.c_str()) == 0 || errno == EEXIST;
    if (!placed && errno != EEXIST) {
        // A file system without hard links: a rename that refuses to replace does the same.
        placed = ::renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0 || errno == EEXIST;
        if (!placed) reason = "cannot put the new store in place: " + std::generic_category().message(errno);
    }
    remove_with_side_files(fresh);
    return placed;
}

// ---------------------------------------------------------------- copies

namespace {
// Open-file-description locks on one byte: per open of the lock file (so two
// stores in one process count as two copies too), and turned from exclusive
// to shared in one step.
bool lock_byte(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}
}  // namespace

CopiesLock::~CopiesLock() {
    if (fd_ >= 0) ::close(fd_);
}

CopiesLock::Standing CopiesLock::acquire(const fs::path& file) {
    const fs::path path = with_suffix(file, ".lock");
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return Standing::Unknown;
    if (lock_byte(fd_, F_WRLCK)) return Standing::Alone;
    // Another copy has it: either for good (shared) or while it opens the
    // store (alone, for a moment). Wait out the moment, not the copy.
    using clock = std::chrono::steady_clock;
    const auto give_up = clock::now() + std::chrono::seconds(3);
    while (!lock_byte(fd_, F_RDLCK)) {
        if (clock::now() >= give_up) return Standing::Unknown;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return Standing::WithOthers;
}

void CopiesLock::share() {
    if (fd_ >= 0) lock_byte(fd_, F_RDLCK);
}

}  // namespace engine::store_files
