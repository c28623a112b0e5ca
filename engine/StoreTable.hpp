#pragma once

// The store's table of values: private to engine/Store.cpp (and its tests of
// speed), kept out of Store.hpp so that changing it rebuilds the store alone.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine::store_detail {

enum class Kind : std::uint8_t { Int, Float };
// Floats are kept as their bit pattern so that "same value" means the same
// bits: -0.0f and NaN payloads round-trip instead of being normalised.
struct Value {
    Kind kind;
    std::uint32_t bits;
    bool operator==(const Value&) const = default;
};
inline std::uint64_t load64(const char* p) noexcept {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline std::uint64_t load32(const char* p) noexcept {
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
inline bool same_bytes(const char* a, const char* b, std::size_t n) noexcept {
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
                if (e.key.size() == key.size() && same_bytes(e.key.data(), key.data(), key.size())) return &e;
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
// Keys by the same hash, compared as string views without a copy.
struct KeySet : std::unordered_set<std::string, KeyHash, std::equal_to<>> {};

}  // namespace engine::store_detail
