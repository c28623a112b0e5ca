#pragma once

#include "engine/Log.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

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
    enum class Kind : std::uint8_t { Int, Float };
    // Floats are kept as their bit pattern so that "same value" means the same
    // bits: -0.0f and NaN payloads round-trip instead of being normalised.
    struct Value {
        Kind kind;
        std::uint32_t bits;
        bool operator==(const Value&) const = default;
    };
    static std::uint64_t load64(const char* p) noexcept {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        return v;
    }
    static std::uint64_t load32(const char* p) noexcept {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    struct KeyHash {
        using is_transparent = void;
        // Keys are short names read per frame, so the hash takes them eight
        // bytes at a time with one multiply each rather than byte by byte; the
        // last few bytes are read as overlapping words, never one at a time.
        std::size_t operator()(std::string_view key) const noexcept {
            constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
            const char* p = key.data();
            std::size_t n = key.size();
            std::uint64_t h = n * kMul;
            auto mix = [&h](std::uint64_t chunk) {
                h = (h ^ chunk) * kMul;
                h ^= h >> 29;
            };
            if (n >= 8) {
                for (; n > 8; n -= 8, p += 8) mix(load64(p));
                mix(load64(p + n - 8));
            } else if (n >= 4) {
                mix(load32(p) | load32(p + n - 4) << 32);
            } else if (n > 0) {
                mix(std::uint64_t{static_cast<unsigned char>(p[0])} |
                    std::uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
                    std::uint64_t{static_cast<unsigned char>(p[n - 1])} << 16);
            }
            // The final mix spreads every byte into the low bits the lookup masks by.
            h ^= h >> 33;
            h *= 0xFF51AFD7ED558CCDull;
            h ^= h >> 33;
            return static_cast<std::size_t>(h);
        }
    };
    // Byte equality of two keys of length n, by the same overlapping words.
    static bool same_bytes(const char* a, const char* b, std::size_t n) noexcept {
        if (n >= 8) {
            for (; n > 8; n -= 8, a += 8, b += 8)
                if (load64(a) != load64(b)) return false;
            return load64(a + n - 8) == load64(b + n - 8);
        }
        if (n >= 4) return load32(a) == load32(b) && load32(a + n - 4) == load32(b + n - 4);
        return n == 0 || (a[0] == b[0] && a[n / 2] == b[n / 2] && a[n - 1] == b[n - 1]);
    }
    // Every value by key. Reads are per frame, so this is open addressing over
    // a power-of-two table of slots: one hash, a mask, and nearly always one
    // slot whose hash tag matches before the one key compare, with no modulo
    // and no chasing of list nodes. Keys are never removed one by one (only
    // all at once), so a slot needs no tombstone. Entries sit in insertion
    // order in one array; a pointer into it lasts until the next insert.
    class ValueTable {
    public:
        struct Entry {
            std::string key;
            Value value;
        };
        const Entry* find(std::string_view key) const noexcept {
            if (slots_.empty()) return nullptr;
            const std::uint64_t h = KeyHash{}(key);
            const auto tag = static_cast<std::uint32_t>(h >> 32);
            for (std::size_t i = static_cast<std::size_t>(h) & mask_;; i = (i + 1) & mask_) {
                const Slot& slot = slots_[i];
                if (slot.entry == 0) return nullptr;
                if (slot.tag == tag) {
                    const Entry& e = entries_[slot.entry - 1];
                    if (e.key.size() == key.size() && same_bytes(e.key.data(), key.data(), key.size()))
                        return &e;
                }
            }
        }
        Entry* find(std::string_view key) noexcept {
            return const_cast<Entry*>(static_cast<const ValueTable&>(*this).find(key));
        }
        // The entry for `key`, added with `value` when absent; an existing
        // entry keeps its value.
        Entry& insert(std::string_view key, Value value);
        void insert_or_assign(std::string_view key, Value value) { insert(key, value).value = value; }
        void clear() noexcept;
        std::size_t size() const noexcept { return entries_.size(); }
        std::vector<Entry>::const_iterator begin() const noexcept { return entries_.begin(); }
        std::vector<Entry>::const_iterator end() const noexcept { return entries_.end(); }

    private:
        struct Slot {
            std::uint32_t tag;    // high half of the key's hash
            std::uint32_t entry;  // index into entries_ plus one; 0: empty
        };
        void place(std::uint64_t hash, std::uint32_t entry) noexcept;
        void grow();

        std::vector<Entry> entries_;
        std::vector<Slot> slots_;
        std::size_t mask_ = 0;
    };
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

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

    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value value);
    // Runs the write statement for one row; SQLite's result code.
    int step_row(std::string_view key, Value value, std::string& error);
    // Logs the outcome of a save (a run of failures once); returns `ok`.
    bool saved(std::string_view key, bool ok, const std::string& error);
    bool write_row(std::string_view key, Value value);
    void retry_unsaved();

    Log& log_;
    std::filesystem::path file_;
    ValueTable values_;
    // Keys whose latest value did not reach the file; retried after the next
    // successful write and once more on close.
    KeySet unsaved_;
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
