#pragma once

// The stages the bots are made of, each a goal a player reaches with what a
// player has (bots/Player.hpp). True when reached; else the player's error
// says what was not seen.

#include <string>
#include <string_view>

namespace bots {

class Player;

// Plays until the scene `name` is the active one.
bool in_scene(Player& p, const std::string& name, double timeout);
// True when the store holds `value` under `key`; else an error saying what it holds.
bool stored(Player& p, std::string_view key, int value);

// The launch and the menu.
bool privacy(Player& p);
bool consent(Player& p);
bool reach_menu(Player& p);
bool coins_ad(Player& p);
bool buy_character(Player& p);
bool confirm(Player& p);

}  // namespace bots
