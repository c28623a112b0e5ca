/*
 * Turns the engine's stored values and object tree into lines of text, which are either hashed
 * into a 64-bit digest or joined into a readable dump. Both outputs come from the same walk, so
 * when two digests differ, comparing the two texts shows where. Store entries come first, then
 * each root object followed by its descendants, and any change in that order changes the digest.
 */
#include "engine/Digest.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/Store.hpp"

namespace engine {

namespace {

// FNV-1a works byte by byte, so adding lines one at a time gives the same hash as adding the whole
// text at once.
struct Fnv1a {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void add(std::string_view bytes) {
        for (const unsigned char b : bytes) {
            value ^= b;
            value *= 0x100000001b3ull;
        }
    }
};

void append_number(std::string& out, long long n) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    out.append(buf, ec == std::errc() ? end : buf);
}

// Rounding hides differences too small to matter: 1.2341 and 1.2344 both give 1234. The limit of
// 9e15 also catches infinities and keeps the cast to long long in range.
void append_millimetres(std::string& out, float metres) {
    const double mm = std::round(static_cast<double>(metres) * 1000.0);
    out += ' ';
    // Far beyond any scene, or not a number at all: one word each, never undefined behaviour.
    if (std::isnan(mm)) {
        out += "nan";
    } else if (mm > 9e15 || mm < -9e15) {
        out += mm > 0 ? "far" : "-far";
    } else {
        append_number(out, static_cast<long long>(mm));
    }
}

template <class Sink>
void walk_objects(const GameObject& o, int depth, std::string& line, Sink& sink) {
    // Returning here leaves out the whole subtree, not just this object.
    if (o.destroyed()) return;
    line.clear();
    line += "object ";
    append_number(line, depth);
    line += ' ';
    append_quoted(line, o.name());
    line += o.active_self() ? " on" : " off";
    const Vec3 p = o.position();
    append_millimetres(line, p.x);
    append_millimetres(line, p.y);
    append_millimetres(line, p.z);
    line += '\n';
    // `line` is one buffer reused through the recursion, so a sink must use or copy the text
    // before it returns.
    sink(line);
    for (const GameObject* child : o.children()) walk_objects(*child, depth + 1, line, sink);
}

template <class Sink>
void walk_state(Engine& engine, Sink&& sink) {
    std::string line;
    for (const auto& e : engine.store().entries()) {
        line = "store ";
        append_quoted(line, e.key);
        char buf[32];
        // Floats are written as their bits, 1.0 as 3f800000, so unlike positions they show even
        // the smallest difference.
        if (e.is_float)
            std::snprintf(buf, sizeof buf, " float %08x\n", std::bit_cast<std::uint32_t>(e.float_value));
        else
            std::snprintf(buf, sizeof buf, " int %d\n", e.int_value);
        line += buf;
        sink(line);
    }
    for (const auto& o : engine.objects())
        if (!o->parent()) walk_objects(*o, 0, line, sink);
}

}  // namespace

std::uint64_t state_digest(Engine& engine) {
    Fnv1a hash;
    walk_state(engine, [&](std::string_view line) { hash.add(line); });
    return hash.value;
}

std::string state_digest_text(Engine& engine) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(state_digest(engine)));
    return buf;
}

std::string state_text(Engine& engine) {
    std::string out;
    walk_state(engine, [&](std::string_view line) { out += line; });
    return out;
}

}  // namespace engine
