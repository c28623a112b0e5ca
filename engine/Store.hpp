#pragma once

#include "engine/Log.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's progress: 32-bit ints and floats under byte-exact text keys.
//
// Every value lives in an in-memory map loaded when the store opens, so reads
// are a hash lookup and never touch the database; the game can read per frame
// for as many objects as it likes. Every set is committed to the SQLite file
// before it returns, so progress survives the process being killed at any
// moment. A file that cannot be used is moved aside (never deleted) and the
// store starts empty; a failed write is logged and the value stays in memory.
// Nothing here throws to the caller.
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
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using ValueMap = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    using KeySet = std::unordered_set<std::string, KeyHash, std::equal_to<>>;

    enum class OpenResult { Ok, BadFile, Unavailable };

    void open();
    OpenResult try_open(std::string& reason);
    void close_database();
    bool move_aside(std::filesystem::path& moved_to, std::string& reason);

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
};

}  // namespace engine
