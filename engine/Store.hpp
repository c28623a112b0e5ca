#pragma once

#include "engine/Log.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

namespace store_detail {
struct Value;
class ValueTable;
struct KeySet;
}  // namespace store_detail

namespace store_files {
class CopiesLock;
}

// The game's progress: 32-bit ints and floats under byte-exact text keys.
//
// Every value lives in an in-memory map loaded when the store opens, so reads
// are a hash lookup and never touch the database; the game can read per frame
// for as many objects as it likes. Every set is committed to the SQLite file
// before it returns, so progress survives the process being killed at any
// moment. A damaged file is moved aside (never deleted), byte for byte with
// its side files, and the store starts empty: it is judged before anything
// is written to it, through a copy when SQLite would otherwise replay a log
// into it. An intact file the game may not write is read and played from,
// never moved. A file that cannot be written for a reason of the moment (a
// full disk, a lock, something in the way of a side file) is no damage
// either: it is read, played from, and written again once it can be, with
// what changed meanwhile. A file another copy of the game has open is never
// moved, and a fresh file appears whole or not at all (engine/StoreFiles.hpp).
// A failed write is logged and the value stays in memory until a later one
// works. Nothing here throws to the
// caller, and every error about the file is one log line.
//
// Not thread-safe: one thread owns a store.
class Store {
public:
    // Opens or creates the store file. An empty path keeps everything in memory only.
    Store(Log& log, std::filesystem::path file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::int32_t get_int(std::string_view key) const;  // absent (or stored as a float) reads 0
    void set_int(std::string_view key, std::int32_t value);
    float get_float(std::string_view key) const;  // absent (or stored as an int) reads 0.0f
    void set_float(std::string_view key, float value);
    // Whether a float is stored under the key (a setting never made reads as its default, not as 0).
    bool has_float(std::string_view key) const;

    const std::filesystem::path& file() const { return file_; }
    // Whether another copy of the game had the file open when this store opened it.
    bool opened_beside_another_copy() const { return beside_another_copy_; }

    // Every value, keys in byte order: for digests and tools, not per-frame reads.
    struct Entry {
        std::string key;
        bool is_float;
        std::int32_t int_value;  // when !is_float
        float float_value;       // when is_float
    };
    std::vector<Entry> entries() const;

    // $XDG_DATA_HOME/brisko-city, else $HOME/.local/share/brisko-city, else ./brisko-city-data
    static std::filesystem::path default_directory();
    static constexpr const char* file_name = "progress.sqlite3";

private:
    // Unavailable: a condition of the moment (busy, out of memory or space),
    // not of the file. ReadOnly: SQLite found it may only read the file.
    enum class OpenResult { Ok, BadFile, Unavailable, ReadOnly };

    void open();
    void open_for_writing(bool alone);
    void open_read_only(const std::string& why);
    // Creates the file when missing, and opens it for writing unless something is in its way.
    OpenResult open_existing(bool alone, std::string& reason);
    OpenResult check_before_opening(bool alone, std::string& reason);
    // `file_alone`: read the main file without its log, which cannot be read now.
    OpenResult try_open(const std::filesystem::path& path, bool read_only, std::string& reason,
                        bool file_alone = false);
    // Loads what the file holds, read-only, and plays on from memory until it can be written.
    void defer_writing(const std::string& why);
    // Tries writing the file again (unless `now`, not before next_write_attempt_); true once it works.
    bool retry_writing(bool now);
    // `refused`: the file is being turned down, so closing must not fold its log into it.
    void close_database(bool refused = false);
    void error(const std::string& line);

    const store_detail::Value* find(std::string_view key) const;
    void set(std::string_view key, store_detail::Value value);
    // Runs the write statement for one row; SQLite's result code.
    int step_row(std::string_view key, store_detail::Value value, std::string& error);
    // Logs the outcome of a save (a run of failures once); returns `ok`.
    bool saved(std::string_view key, bool ok, const std::string& error);
    bool write_row(std::string_view key, store_detail::Value value);
    void retry_unsaved();

    Log& log_;
    std::filesystem::path file_;
    // Every value by key (engine/StoreTable.hpp).
    std::unique_ptr<store_detail::ValueTable> values_;
    // Keys whose latest value did not reach the file; retried after the next
    // successful write and once more on close.
    std::unique_ptr<store_detail::KeySet> unsaved_;
    bool failing_ = false;
    // The file could not be written when the store opened: values are saved
    // once it can be, tried again as the game sets values.
    bool writing_deferred_ = false;
    std::chrono::steady_clock::time_point next_write_attempt_{};
    static constexpr std::chrono::seconds first_retry_interval{1};
    static constexpr std::chrono::seconds longest_retry_interval{60};
    std::chrono::steady_clock::duration retry_interval_ = first_retry_interval;
    int busy_ms_ = 1000;  // how long SQLite waits out another connection's lock
    std::size_t failures_since_logged_ = 0;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unique_ptr<store_files::CopiesLock> copies_;
    bool beside_another_copy_ = false;
};

}  // namespace engine
