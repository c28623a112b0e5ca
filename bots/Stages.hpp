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

// The tutorial, from the first frame of the gameplay scene on a first launch.
bool kill_the_person(Player& p);
bool drive_to_the_mark(Player& p);
bool walk_to_the_helicopter(Player& p);
bool fly_to_the_menu(Player& p);

// The city after the tutorial, from where the player starts.
bool mission_to_the_finish(Player& p);
bool mission_into_a_limit(Player& p);
bool money_pickup(Player& p);
bool rewarded_unlock(Player& p);

// The guns, from the menu on a later launch.
bool into_the_city(Player& p);
bool pistol_at_a_person(Player& p);
bool rifle_pickup(Player& p);
bool shotgun_pickup(Player& p);
bool rocket_pickup(Player& p);
bool laser_pickup(Player& p);
bool every_gun(Player& p);
bool reload_when_empty(Player& p);
bool reload_by_hand(Player& p);
bool beam_overheat(Player& p);
bool rocket_at_a_person(Player& p);

}  // namespace bots
