#pragma once

#include "engine/Log.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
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
// never moved. A file another copy of the game has open is never moved, and a
// fresh file appears whole or not at all (engine/StoreFiles.hpp). A failed
// write is logged and the value stays in memory. Nothing here throws to the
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

    const std::filesystem::path& file() const { return file_; }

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
    struct KeyHash {
        using is_transparent = void;
        // Keys are short names read per frame, so the hash takes them eight
        // bytes at a time with one multiply each rather than byte by byte.
        std::size_t operator()(std::string_view key) const noexcept {
            constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
            std::uint64_t h = key.size() * kMul;
            const char* p = key.data();
            std::size_t n = key.size();
            for (; n >= 8; n -= 8, p += 8) {
                std::uint64_t chunk;
                std::memcpy(&chunk, p, 8);
                h = (h ^ chunk) * kMul;
                h ^= h >> 29;
            }
            if (n > 0) {
                std::uint64_t chunk = 0;
                std::memcpy(&chunk, p, n);
                h = (h ^ chunk) * kMul;
            }
            // The final mix spreads every byte into the low bits the lookup masks by.
            h ^= h >> 33;
            h *= 0xFF51AFD7ED558CCDull;
            h ^= h >> 33;
            h *= 0xC4CEB9FE1A85EC53ull;
            h ^= h >> 33;
            return static_cast<std::size_t>(h);
        }
    };
    using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    // Unavailable: a condition of the moment (busy, out of memory or space),
    // not of the file. ReadOnly: SQLite found it may only read the file.
    enum class OpenResult { Ok, BadFile, Unavailable, ReadOnly };

    void open();
    void open_for_writing(bool alone);
    void open_read_only(const std::string& why);
    OpenResult check_before_opening(bool alone, std::string& reason);
    OpenResult try_open(const std::filesystem::path& path, bool read_only, std::string& reason);
    // `refused`: the file is being turned down, so closing must not fold its log into it.
    void close_database(bool refused = false);
    void error(const std::string& line);

    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value value);
    bool write_row(std::string_view key, Value value);
    void retry_unsaved();

    Log& log_;
    std::filesystem::path file_;
    ValueMap values_;
    // Keys whose latest value did not reach the file; retried after the next
    // successful write and once more on close.
    KeySet unsaved_;
    bool failing_ = false;
    std::size_t failures_since_logged_ = 0;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unique_ptr<store_files::CopiesLock> copies_;
};

}  // namespace engine
