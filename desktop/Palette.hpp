#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class GameObject;
}

namespace desktop {

struct Rgb {
    std::uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// What a collider stands for on the map, with its colour and legend label.
struct Category {
    const char* label;
    Rgb color;
    bool in_legend;
};

namespace palette {
inline constexpr Category kPlayer{"Player", {255, 214, 0}, true};
inline constexpr Category kPeople{"People", {240, 140, 90}, true};
inline constexpr Category kCar{"Cars", {220, 40, 40}, true};
inline constexpr Category kVehicle{"Vehicles", {60, 120, 250}, true};
inline constexpr Category kMoney{"Money", {40, 200, 80}, true};
inline constexpr Category kCheckpoint{"Checkpoints", {0, 220, 230}, true};
inline constexpr Category kFinish{"Finish", {255, 255, 255}, true};
inline constexpr Category kLimit{"Limits", {150, 20, 60}, true};
inline constexpr Category kPickup{"Pickups", {190, 80, 230}, true};
inline constexpr Category kBuilding{"Buildings", {150, 128, 100}, true};
inline constexpr Category kWater{"Water", {30, 70, 160}, true};
// Vehicle entry volumes: an outline around the vehicle.
inline constexpr Category kEntry{"Get-in areas", {170, 200, 255}, false};
inline constexpr Category kOther{"Other", {128, 132, 140}, false};
// Untagged solids wider than a city block both ways: the ground everything stands on.
inline constexpr Category kGround{"Ground", {70, 76, 74}, false};
inline constexpr float kGroundSide = 100.0f;  // metres
// The map behind everything.
inline constexpr Rgb kBackground{28, 40, 32};

// The legend, in its order.
inline constexpr std::array<const Category*, 11> kLegend{
    &kPlayer, &kPeople, &kCar, &kVehicle, &kMoney, &kCheckpoint, &kFinish, &kLimit, &kPickup, &kBuilding, &kWater};
}  // namespace palette

// The category of an object by its tag, or that of its nearest tagged parent
// (a car's doors are the car's); untagged pickups are known by name and
// untagged vehicles by the entry volume they carry.
const Category& category_of(const engine::GameObject& object);
const Category* category_of_tag(std::string_view tag);

}  // namespace desktop
