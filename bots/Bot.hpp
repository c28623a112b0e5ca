#pragma once

// Bots play the game from its launch scene as a player would (bots/Player.hpp),
// in named stages. Each stage prints one line: whether it passed, the game time,
// the coins and the stored keys it changed; the run stops at the first stage
// that fails.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Store.hpp"

namespace engine {
class Engine;
}  // namespace engine

namespace bots {

class Player;

struct Stage {
    std::string name;
    // True when the stage's goal was reached; else the player's error says why.
    std::function<bool(Player&)> run;
};

struct Bot {
    std::string name;
    std::string about;
    // Progress a player made on earlier runs, written to the fresh store
    // before the launch (nothing for a first launch).
    std::function<void(engine::Store&)> earlier_progress;
    std::vector<Stage> stages;
};

// The bots `--bot NAME` knows, in the order `--help` lists them.
const std::vector<Bot>& all_bots();
const Bot* find_bot(std::string_view name);

// Exit code of a bot run that failed a stage.
inline constexpr int kStageFailed = 1;

// Plays every stage in order on the launched engine, one line a stage on
// `out` and a summary; 0 when all passed, else kStageFailed.
int run_bot(engine::Engine& engine, const Bot& bot, float step, std::FILE* out);

// "key=value" for every stored value that differs between two lists from
// Store::entries() (keys in byte order), joined by ", "; "-" for none. Keys
// hold spaces ("Total Money"), so each is quoted.
std::string changed_keys(const std::vector<engine::Store::Entry>& before,
                         const std::vector<engine::Store::Entry>& after);

}  // namespace bots
