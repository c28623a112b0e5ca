/*
 * Turns what a bot looks at and presses into engine calls and plays the frames in between. Each
 * look resolves its path afresh among the objects that show, so a screen rebuilt between two calls
 * is found again. Waiting is a loop that tests a condition, plays one frame of fixed length and
 * tests again. A failing call leaves its reason through fail(), and a later failure overwrites it,
 * so error() must be read before trying anything else.
 */
#include "bots/Player.hpp"

#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/ObjectPath.hpp"
#include "engine/Ui.hpp"
#include "packages/touch/TouchButton.hpp"

namespace bots {

namespace {

// A player sees only what shows: where two objects share a path (a screen
// built anew, one copy switched off), the one that is on.
engine::GameObject* visible(const engine::Engine& e, std::string_view path) {
    return engine::find_object_path(e, path, engine::PathRule::showing);
}

std::string seconds_text(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f s", s);
    return buf;
}

}  // namespace

// Every deadline in this class is measured on this clock, which moves only as frames are played.
double Player::game_time() const { return engine_.time().unscaled_time(); }

bool Player::shows(std::string_view path) const { return visible(engine_, path) != nullptr; }

// Writes `out` only on success, so a caller that ignores the result must initialise it first.
bool Player::position(std::string_view path, glm::vec3& out) const {
    engine::GameObject* o = visible(engine_, path);
    if (!o) return false;
    out = o->position();
    return true;
}

engine::GameObject* Player::find(std::string_view path) const { return visible(engine_, path); }

engine::GameObject* Player::nearest(std::string_view path, glm::vec3 to) const {
    engine::GameObject* best = nullptr;
    float best_distance = 0.0f;
    engine::each_object_path(engine_, path, engine::PathRule::showing, [&](engine::GameObject& o) {
        // Height counts in this distance, unlike in the walking code; on a tie the object met
        // first stays.
        const float d = glm::length(o.position() - to);
        if (!best || d < best_distance) {
            best = &o;
            best_distance = d;
        }
        return false;
    });
    return best;
}

bool Player::click(std::string_view path) {
    engine::GameObject* o = visible(engine_, path);
    if (!o) return fail(std::string(path) + " does not show");
    auto* button = o->get_component<engine::Button>();
    if (!button) return fail(std::string(path) + " is not a button");
    button->click();
    return true;
}

void Player::hold(const std::string& button, bool held) { engine_.input().set_button(button, held); }

void Player::tap(const std::string& button) {
    hold(button, true);
    // The frame runs while the button is still down; releasing before it would leave the game no
    // frame with the press.
    step();
    hold(button, false);
}

bool Player::touch(std::string_view path, bool held) {
    engine::GameObject* o = visible(engine_, path);
    if (!o) return fail(std::string(path) + " does not show");
    auto* control = o->get_component<pkg::TouchButton>();
    if (!control) return fail(std::string(path) + " is not a held control");
    held ? control->press() : control->release();
    return true;
}

bool Player::walk_toward(std::string_view walker, glm::vec3 target, const std::function<bool()>& done, double timeout,
                         std::string_view what) {
    const double until = game_time() + timeout;
    bool reached = false;
    // `done` is tested before the clock, so arriving on the last frame still counts and a
    // condition already met plays no frame.
    while (!(reached = done()) && game_time() < until && !engine_.device().quit_requested) {
        glm::vec3 at;
        if (!position(walker, at)) break;
        const float dx = target.x - at.x, dz = target.z - at.z;
        const float len = std::hypot(dx, dz);
        // Dividing by the length gives a full push in any direction: 3 m in x and 4 m in z become
        // 0.6 and 0.8. Within 5 cm the stick is centred, which also avoids dividing by zero.
        axis("Horizontal", len > 0.05f ? dx / len : 0.0f);
        axis("Vertical", len > 0.05f ? dz / len : 0.0f);
        engine_.frame(step_);
    }
    axis("Horizontal", 0.0f);
    axis("Vertical", 0.0f);
    if (reached) return true;
    glm::vec3 at{};
    position(walker, at);
    char where[96];
    std::snprintf(where, sizeof where, " (stopped at %.1f, %.1f heading for %.1f, %.1f)", at.x, at.z, target.x,
                  target.z);
    return fail(std::string(what) + " not reached within " + seconds_text(timeout) + where);
}

bool Player::walk_to(std::string_view walker, glm::vec3 target, double timeout, float radius) {
    return walk_toward(
        walker, target,
        [&] {
            glm::vec3 at;
            return position(walker, at) && std::hypot(at.x - target.x, at.z - target.z) < radius;
        },
        timeout, "the spot");
}

void Player::axis(const std::string& name, float value) { engine_.input().set_axis(name, value); }

void Player::step() { engine_.frame(step_); }

void Player::play(double seconds) {
    // The small allowance absorbs rounding: five steps of 0.02 s can sum to just under 0.1 s, and
    // without it a sixth frame would run.
    const double until = game_time() + seconds - 1e-6;
    while (game_time() < until && !engine_.device().quit_requested) engine_.frame(step_);
}

bool Player::play_until(const std::function<bool()>& done, double timeout, std::string_view what) {
    const double until = game_time() + timeout;
    // With a timeout of 0 this judges the present moment without playing a frame. `done` runs
    // before every frame, so callers may also steer from inside it.
    while (!done()) {
        if (game_time() >= until) return fail(std::string(what) + " not seen within " + seconds_text(timeout));
        if (engine_.device().quit_requested) return fail(std::string("the game quit waiting for ") + std::string(what));
        engine_.frame(step_);
    }
    return true;
}

bool Player::wait_for(std::string_view path, double timeout) {
    return play_until([&] { return shows(path); }, timeout, path);
}

bool Player::close_ad(double appear) {
    if (!wait_for("FullScreenAd", appear)) return fail("no full-screen ad within " + seconds_text(appear));
    // A rewarded ad counts down before its Close button shows.
    if (!wait_for("FullScreenAd/Close", 60.0)) return false;
    if (!click("FullScreenAd/Close")) return false;
    // Waits for the ad to go, so the next check for "FullScreenAd" cannot mistake this one for a
    // new ad.
    return play_until([&] { return !shows("FullScreenAd"); }, 5.0, "the ad closing");
}

std::string Player::ad_title() const {
    engine::GameObject* title = visible(engine_, "FullScreenAd/Title");
    auto* text = title ? title->get_component<engine::Text>() : nullptr;
    return text ? text->text : std::string();
}

bool Player::watch_rewarded(std::string_view path, double patience) {
    // A rewarded ad says so in its title.
    auto rewarded = [&] { return ad_title().starts_with("Rewarded"); };
    const double until = game_time() + patience;
    // Patience is checked only between rounds, so an ad already being watched may run past it. A
    // press that brings no ad costs about 2 s, so a patience of 10 s allows about five.
    while (game_time() < until) {
        if (shows("FullScreenAd") && !rewarded()) {
            if (!close_ad(0.0)) return false;
            continue;
        }
        if (!click(path)) return false;
        if (play_until([&] { return shows("FullScreenAd"); }, 1.0, "an ad")) {
            // Some other ad came up instead; the next round closes it and presses the button
            // again.
            if (!rewarded()) continue;
            return close_ad(0.0);
        }
        play(1.0);
    }
    return fail("no rewarded ad after pressing " + std::string(path) + " for " + seconds_text(patience));
}

}  // namespace bots
