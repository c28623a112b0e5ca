#pragma once

#include <unordered_map>
#include <vector>

#include "desktop/Projection.hpp"
#include "engine/Object.hpp"

struct ImDrawList;

namespace engine {
class Engine;
class Component;
class Text;
}  // namespace engine

namespace desktop {

class Layout;

// A place the game wants the player to go: a mission's checkpoint or finish
// (switched-on trigger volumes tagged so), or anything that reads out
// "objective" (the tutorial's marks).
std::vector<engine::Vec3> objectives(const engine::Engine& engine);

// Every readout of the object and of what is switched on below it, in order.
std::vector<engine::Readout> readouts_of(const engine::GameObject& object);
// The first readout of that name, or `fallback`.
float readout(const std::vector<engine::Readout>& readouts, std::string_view name, float fallback = -1.0f);

// The readouts a phone's HUD shows over the 3D view, drawn from what the game
// components read out: the gun's magazine (and a reload), the beam's heat,
// the speed while driving or flying, "+100" by a number on screen that grew
// (the money), health bars over people and cars that were hurt, and arrows
// to the objectives with their distance. It remembers a little of earlier
// frames to show what changed; it never changes the game.
class Hud {
public:
    void draw(const engine::Engine& engine, const Layout& layout, const Eye& eye, const engine::GameObject* camera,
              float width, float height, ImDrawList& list);

    static constexpr double kGainSeconds = 1.5;
    static constexpr double kHurtSeconds = 0.25;
    // Health bars show this near the eye only.
    static constexpr float kBarReach = 80.0f;

private:
    void draw_gains(const Layout& layout, double now, ImDrawList& list);
    void draw_health(const engine::Engine& engine, const Eye& eye, double now, float width, float height,
                     ImDrawList& list);

    struct Gain {
        long value = 0;
        long gained = 0;
        double until = -1;
    };
    std::unordered_map<const engine::Text*, Gain> numbers_;
    struct Hurt {
        float health = 0;
        double until = -1;
        double seen = 0;
    };
    std::unordered_map<const engine::GameObject*, Hurt> hurt_;
};

}  // namespace desktop
