#pragma once

#include <array>

namespace scenes {

// The playable characters, in shop order: the menu's shop and the gameplay
// scene's character models are built from this one list, so their indices agree.
struct CharacterEntry {
    const char* name;
    int price;  // coins; character 0 is always owned
    int health;
    int power;
    int speed;
    int bounty;
};

inline constexpr std::array<CharacterEntry, 4> kCharacters = {{
    {"Rico", 0, 60, 50, 55, 40},
    {"Vega", 500, 55, 60, 75, 50},
    {"Bruno", 1500, 90, 80, 40, 65},
    {"Nyx", 3000, 70, 90, 85, 90},
}};

// The range of the four statistic sliders.
inline constexpr float kStatMax = 100.0f;

}  // namespace scenes
