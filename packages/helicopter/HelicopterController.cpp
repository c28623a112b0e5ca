#include "packages/helicopter/HelicopterController.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/EngineServices.hpp"
#include "engine/Input.hpp"
#include "engine/Physics.hpp"

namespace pkg {

void HelicopterController::start_engine() {
    subscribed_ = true;
    player_inside = true;
}

void HelicopterController::stop_engine() {
    engine_force = 0.0f;
    subscribed_ = false;
}

float HelicopterController::rotor_pitch() const {
    const float power = max_engine_force > 0.0f ? std::clamp(engine_force / max_engine_force, 0.0f, 1.0f) : 0.0f;
    return 0.5f + 0.5f * power;
}

void HelicopterController::sound_rotor() {
    engine::AudioSource* s = rotor_sound.try_get();
    if (!s) return;
    const bool turning = engine_force > 0.0f;
    if (turning && !s->is_playing()) {
        s->loop = true;
        s->play();
    } else if (!turning && s->is_playing()) {
        s->stop();
    }
    s->pitch = rotor_pitch();
}

float HelicopterController::room_below(float limit) const {
    const engine::GameObject& self = game_object();
    // The underside and the footprint come from the helicopter's own solid
    // box; without one it is a point at its origin.
    engine::Vec3 centre(0.0f), half(0.0f);
    // Walked in place: this runs every frame for every parked helicopter, so
    // it builds no list.
    for (const auto& component : self.components()) {
        const auto* box = dynamic_cast<const engine::BoxCollider*>(component.get());
        if (!box || box->is_trigger || !box->enabled()) continue;
        centre = box->center;
        half = box->size.get() * 0.5f;
        break;
    }
    const float underside = half.y - centre.y;  // below the origin
    // The middle and four points just inside the corners of the footprint,
    // each cast from inside the box, which the ray therefore passes through.
    const float inset = 0.9f;
    const engine::Vec3 spots[] = {
        {0.0f, 0.0f, 0.0f},
        {half.x * inset, 0.0f, half.z * inset},
        {-half.x * inset, 0.0f, half.z * inset},
        {half.x * inset, 0.0f, -half.z * inset},
        {-half.x * inset, 0.0f, -half.z * inset},
    };
    const engine::Vec3 down(0.0f, -1.0f, 0.0f);
    auto& physics = engine().physics();
    float room = std::numeric_limits<float>::infinity();
    for (const auto& spot : spots) {
        engine::Vec3 from = self.transform_point(engine::Vec3(centre.x + spot.x, centre.y, centre.z + spot.z));
        float left = underside + limit;
        float travelled = 0.0f;
        engine::RaycastHit hit;
        // Trigger volumes (checkpoints, pickups) and the helicopter's own parts
        // are not ground: look on past them.
        for (int tries = 0; tries < 8 && left > 0.0f; ++tries) {
            if (!physics.raycast(from, down, hit, left)) break;
            bool own = false;
            for (const engine::GameObject* o = &hit.game_object(); o && !own; o = o->parent()) own = o == &self;
            if (!hit.collider->is_trigger && !own) {
                room = std::min(room, travelled + hit.distance - underside);
                break;
            }
            const float skip = hit.distance + 0.001f;
            from += down * skip;
            travelled += skip;
            left -= skip;
        }
    }
    return std::max(room, 0.0f);
}

void HelicopterController::update() {
    engine::GameObject& self = game_object();
    const float dt = engine().time().delta_time();

    float rise = 0.0f;  // world units per second, up
    if (subscribed_) {
        fall_speed_ = 0.0f;
        engine_force = std::min(max_engine_force, engine_force + spool_rate * dt);
        const float power = max_engine_force > 0.0f ? engine_force / max_engine_force : 0.0f;
        auto& input = engine().input();
        const float turn = std::clamp(input.get_axis("Horizontal"), -1.0f, 1.0f);
        const float ahead = std::clamp(input.get_axis("Vertical"), -1.0f, 1.0f);
        const float climb =
            (input.get_button(kClimbButton) ? 1.0f : 0.0f) - (input.get_button(kDescendButton) ? 1.0f : 0.0f);
        if (turn != 0.0f) self.rotate({0.0f, turn * turn_rate * power * dt, 0.0f});
        engine::Vec3 flat = self.forward();
        flat.y = 0.0f;
        if (glm::length(flat) > 1e-6f) flat = glm::normalize(flat);
        self.translate_world(flat * (ahead * forward_speed * power * dt));
        if (bounded) {
            // Flight is scripted, so walls do not stop it: it keeps to the area itself.
            engine::Vec3 at = self.position();
            at.x = std::clamp(at.x, area_min.x, area_max.x);
            at.z = std::clamp(at.z, area_min.z, area_max.z);
            if (at != self.position()) self.set_position(at);
        }
        rise = climb * climb_speed * power;
    } else {
        // No lift: it falls as anything does.
        fall_speed_ += std::abs(engine().physics().gravity.y) * dt;
        rise = -fall_speed_;
    }

    if (rise > 0.0f) {
        self.translate_world(engine::Vec3(0.0f, rise * dt, 0.0f));
    } else if (rise < 0.0f) {
        const float want = -rise * dt;
        const float room = room_below(want);
        self.translate_world(engine::Vec3(0.0f, -std::min(want, room), 0.0f));
        if (room <= want) fall_speed_ = 0.0f;  // resting on what lies below
    }

    sound_rotor();

    if (!player_inside) return;
    if (engine::GameObject* rider = player.try_get()) {
        rider->set_pose(self.position(), self.rotation());
        warned_ = false;
    } else if (!warned_) {
        // Once per flight, not once per frame.
        engine().log().error("helicopter '" + self.name() + "' has the player inside but no player object to carry");
        warned_ = true;
    }
}

}  // namespace pkg
