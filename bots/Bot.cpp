/*
 * Plays a bot's stages one after another on a launched engine and reports what each did to the
 * progress store. The store's entries are taken before and after a stage, and a merge of the two
 * lists yields the changes to print. One Player serves the whole run, so later stages carry on
 * from the game as earlier ones left it.
 */
#include "bots/Bot.hpp"

#include <algorithm>
#include <exception>

#include "bots/Player.hpp"
#include "engine/Engine.hpp"
#include "game/core/Keys.hpp"

namespace bots {

namespace {

// Floats print with six significant digits, so 1234567 shows as 1.23457e+06 and two nearby values
// can look alike.
std::string value_text(const engine::Store::Entry& e) {
    if (!e.is_float) return std::to_string(e.int_value);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(e.float_value));
    return buf;
}

// The type counts as well as the value: an integer 1 replaced by a float 1 is a change.
bool same(const engine::Store::Entry& a, const engine::Store::Entry& b) {
    return a.is_float == b.is_float && (a.is_float ? a.float_value == b.float_value : a.int_value == b.int_value);
}

}  // namespace

std::string changed_keys(const std::vector<engine::Store::Entry>& before,
                         const std::vector<engine::Store::Entry>& after) {
    std::string out;
    auto add = [&](const std::string& key, const std::string& value) {
        if (!out.empty()) out += ", ";
        out += "\"" + key + "\"=" + value;
    };
    // Both lists are sorted by key: one merge finds what was added, changed or removed.
    auto b = before.begin();
    auto a = after.begin();
    // With A=1, B=2 before and B=3, C=4 after, this gives "A"=(removed), "B"=3, "C"=4. The end
    // checks come first in each condition, so an exhausted list is never dereferenced.
    while (b != before.end() || a != after.end()) {
        if (a == after.end() || (b != before.end() && b->key < a->key)) {
            add(b->key, "(removed)");
            ++b;
        } else if (b == before.end() || a->key < b->key) {
            add(a->key, value_text(*a));
            ++a;
        } else {
            if (!same(*a, *b)) add(a->key, value_text(*a));
            ++a;
            ++b;
        }
    }
    return out.empty() ? "-" : out;
}

// The name must match exactly; an unknown one gives null. The pointer leads into the list all_bots
// keeps, so the caller does not own it.
const Bot* find_bot(std::string_view name) {
    const auto& bots = all_bots();
    const auto it = std::find_if(bots.begin(), bots.end(), [&](const Bot& b) { return b.name == name; });
    return it == bots.end() ? nullptr : &*it;
}

int run_bot(engine::Engine& engine, const Bot& bot, float step, std::FILE* out) {
    Player player(engine, step);
    std::size_t passed = 0;
    for (const Stage& stage : bot.stages) {
        const auto before = engine.store().entries();
        bool ok = false;
        try {
            ok = stage.run(player);
        } catch (const std::exception& error) {
            // What a stage watched went away under it (a scene reference of
            // the engine's, a list index): the stage failed, and says why.
            ok = player.fail(error.what());
        }
        // Taken after a failure too, so the line of a failed stage still shows what it changed.
        const auto after = engine.store().entries();
        std::fprintf(out, "stage %-18s %-6s t=%8.2f s  coins=%-6d changed: %s%s%s\n", stage.name.c_str(),
                     ok ? "passed" : "FAILED", player.game_time(), engine.store().get_int(game::Keys::TotalMoney),
                     changed_keys(before, after).c_str(), ok ? "" : "  error: ", ok ? "" : player.error().c_str());
        // Flushed per stage, so the finished lines are out even if a later stage hangs or crashes.
        std::fflush(out);
        if (!ok) {
            // `passed` leaves out the failing stage: a failure in the third of 13 reports 2 of 13.
            std::fprintf(out, "bot %s: FAILED at stage %s (%zu of %zu stages passed)\n", bot.name.c_str(),
                         stage.name.c_str(), passed, bot.stages.size());
            return kStageFailed;
        }
        ++passed;
    }
    std::fprintf(out, "bot %s: all %zu stages passed in %.2f s of game time\n", bot.name.c_str(), passed,
                 player.game_time());
    return 0;
}

}  // namespace bots
