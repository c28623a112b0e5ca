#pragma once

// The progress store's dealings with the file system, below SQLite: who else
// has the file open, whether it may be written, damage SQLite reads past,
// creating a fresh file atomically and keeping a refused one aside. Only
// engine/Store.cpp uses it.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::store_files {

namespace fs = std::filesystem;

// SQLite keeps a transaction in these side files; they belong to whichever
// main file sits next to them.
inline constexpr std::string_view side_suffixes[] = {"-wal", "-journal", "-shm"};

fs::path with_suffix(const fs::path& p, std::string_view suffix);
// Whether anything (a file, a folder, a dangling link) has that name, or it cannot be told.
bool path_taken(const fs::path& p);
// A message made fit for one log line: line breaks and other control characters become spaces.
std::string one_line(std::string_view text);

// Why this process may not write the store there (empty when it may): the
// file, or the folder its log and side files go into, is read-only. A file
// that may be neither read nor written, in a folder that may be, is not
// read-only but unusable (empty answer; opening it fails).
std::string why_read_only(const fs::path& file);
// Whether a side file holds work SQLite would replay into the main file on opening it.
bool has_work_to_replay(const fs::path& file);
// Damage SQLite itself reads past without a word: an empty file, a size that
// is not whole pages, or (with nothing to replay) fewer pages than the header counts.
// Empty when the size is sound or the file is no SQLite file at all.
std::string size_damage(const fs::path& file);

// What stands where a side file would go and is no file (a directory, a
// link, a device): SQLite can neither use nor replace it. Empty when nothing does.
std::string side_file_obstacle(const fs::path& file);

// Copies the file and the side files a connection would replay to `to`.
bool copy_with_side_files(const fs::path& from, const fs::path& to, std::string& reason);
void remove_with_side_files(const fs::path& p);
// Moves the file and its side files, untouched, to the first free
// `<file>.corrupt-N`, so earlier kept files are never overwritten. The move
// is written down first in `<file>.moving-aside` and the side files go
// before the file, so a copy of the game killed halfway leaves neither a log
// for a fresh store to replay nor a kept file without its log:
// finish_moving_aside completes it at the next open.
bool move_aside(const fs::path& file, fs::path& moved_to, std::string& reason);
// Completes a move that was cut off; `moved_to` stays empty when there was none.
bool finish_moving_aside(const fs::path& file, fs::path& moved_to, std::string& reason);
// Removes what opening leaves only while it runs: the copy judged before
// opening, and fresh stores being made by processes that no longer run.
void remove_leftovers(const fs::path& file);
// Makes an empty store at `file` by running `schema_sql` on a file of another
// name and linking it into place, so no other copy of the game ever sees a
// half-made store. Someone else's store appearing there first is success.
bool create_atomically(const fs::path& file, const char* schema_sql, std::string& reason);

// Which copies of the game have the store open. Each holds a shared lock on
// `<file>.lock` for as long as its store is open. A copy opening the store
// asks for the lock alone first: granted, no other copy uses the file, and it
// may check it, create it or move it aside, before sharing the lock; held
// back, another copy uses it, and the file stays where it is whatever it
// looks like.
class CopiesLock {
public:
    enum class Standing { Alone, WithOthers, Unknown };
    CopiesLock() = default;
    CopiesLock(const CopiesLock&) = delete;
    CopiesLock& operator=(const CopiesLock&) = delete;
    ~CopiesLock();

    Standing acquire(const fs::path& file);
    // From alone to shared, in one step, so no other copy finds the store unused meanwhile.
    void share();

private:
    int fd_ = -1;
};

}  // namespace engine::store_files
