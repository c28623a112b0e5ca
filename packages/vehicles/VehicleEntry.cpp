#include "packages/vehicles/VehicleEntry.hpp"

#include <algorithm>

#include "engine/EngineServices.hpp"
#include "engine/Input.hpp"
#include "engine/Physics.hpp"
#include "engine/Renderer.hpp"
#include "packages/character/PlayerCharacter.hpp"
#include "packages/traffic/CarController.hpp"
#include "packages/vehicles/ExitSpot.hpp"
#include "packages/vehicles/VehicleCamera.hpp"
#include "packages/vehicles/VehicleInput.hpp"

namespace pkg {

namespace {
void show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (auto* p = o.try_get()) p->set_active(on);
}
}  // namespace

bool VehicleEntry::handle_tag(const engine::GameObject& o) {
    return o.compare_tag("HandleTrigger") || o.compare_tag("RewardedLock");
}

void VehicleEntry::on_trigger_enter(engine::Collider& other) {
    engine::GameObject& o = other.game_object();
    // Kept up to date while seated too: on leaving, the player stands in the
    // vehicle's own volume again and may get straight back in.
    if (!handle_tag(o)) return;
    for (const auto& r : inside_)
        if (r.try_get() == &o) return;
    inside_.emplace_back(o);
}

void VehicleEntry::on_trigger_exit(engine::Collider& other) {
    engine::GameObject& o = other.game_object();
    const auto it = std::find_if(inside_.begin(), inside_.end(), [&](const auto& r) { return r.try_get() == &o; });
    if (it == inside_.end()) return;
    inside_.erase(it);
    if (open_lock_.try_get() == &o) close_lock();
    if (o.compare_tag("HandleTrigger")) show(get_in_button, false);
}

void VehicleEntry::on_disable() {
    // A player switched off (the helicopter's boarding, a scripted scene)
    // stands in no volume: its prompts close, and the volumes it is in are
    // reported again when it is switched back on.
    inside_.clear();
    show(get_in_button, false);
    if (open_lock_.raw()) close_lock();
}

void VehicleEntry::close_lock() {
    open_lock_ = nullptr;
    show(rewarded_button, false);
    if (on_lock_left) on_lock_left();
}

engine::GameObject* VehicleEntry::current_volume() {
    // Volumes switched off or gone since they were entered no longer count.
    std::erase_if(inside_, [](const auto& r) {
        const engine::GameObject* o = r.try_get();
        return !o || !o->active_in_hierarchy();
    });
    return inside_.empty() ? nullptr : inside_.back().try_get();
}

void VehicleEntry::key_request() {
    // F is the keyboard's get-in and get-out button: it asks what the
    // on-screen buttons ask, so the game's lock-out and bookkeeping hold for
    // it too, and the seat itself then follows `driving` as in touch mode.
    if (VehicleInput::mode != InputMode::Simple || !engine().input().get_key_down(engine::Key::F)) return;
    const bool seated = vehicle() != nullptr;
    const auto& ask = seated ? request_out : request_in;
    if (ask)
        ask();
    else
        VehicleInput::driving = !seated;
}

void VehicleEntry::update() {
    if (vehicle()) {
        key_request();
        if (!drive_ || !VehicleInput::driving) {
            leave();
            return;
        }
        carry();
        return;
    }
    if (seated_.raw()) {
        // The vehicle went (a reload, a wreck removed) with the player in it.
        seated_ = nullptr;
        hide(false);
    }
    engine::GameObject* volume = current_volume();
    // A lock opened (re-tagged) or left behind closes its prompt.
    if (open_lock_.raw() && (open_lock_.try_get() != volume || !volume->compare_tag("RewardedLock"))) close_lock();
    if (!volume) return;
    if (volume->compare_tag("HandleTrigger")) {
        show(get_in_button, true);
        key_request();
        // The request may have switched this player off (the helicopter's
        // boarding does): nothing more to do here then.
        if (VehicleInput::driving && game_object().active_in_hierarchy()) board(*volume);
    } else if (volume->compare_tag("RewardedLock")) {
        open_lock_ = *volume;
        if (on_lock) on_lock(*volume);
        if (VehicleInput::driving) board(*volume);
    }
}

void VehicleEntry::board(engine::GameObject& volume) {
    auto* drive = volume.get_component_in_parent<CarController>();
    if (!drive) return;
    show(get_in_button, false);
    show(rewarded_button, false);
    if (drive->kind == CarController::Kind::Car) engine().log().info("helecopdone1");
    drive_ = *drive;
    seated_ = drive->game_object();
    drive->driven = true;
    hide(true);
    carry();
    if (auto* cam = vehicle_camera.try_get()) {
        cam->target = seated_;
        cam->game_object().set_active(true);
    }
    show(on_foot_camera, false);
    show(driving_controls, true);
}

void VehicleEntry::leave() {
    engine::GameObject* v = vehicle();
    if (auto* drive = drive_.try_get()) drive->driven = false;
    drive_ = nullptr;
    seated_ = nullptr;
    if (v) place_beside(*v);
    hide(false);
    if (auto* cam = vehicle_camera.try_get()) {
        cam->target = nullptr;
        cam->game_object().set_active(false);
    }
    show(on_foot_camera, true);
    show(driving_controls, false);
}

void VehicleEntry::place_beside(engine::GameObject& v) {
    // The driver's door is on the left, on the ground the vehicle stands on.
    engine::Vec3 half(1.0f, 0.75f, 2.25f), offset(0.0f);
    if (auto* box = v.get_component<engine::BoxCollider>()) {
        half = box->size.get() * 0.5f;
        offset = box->center;
    }
    const engine::Vec3 door = offset + engine::Vec3(-(half.x + exit_gap), -half.y, 0.0f);
    // Walled in on every side, the player climbs out onto the roof rather than into a wall.
    const engine::Vec3 roof = v.transform_point(offset + engine::Vec3(0.0f, half.y, 0.0f));
    const engine::Vec3 spot = free_exit_spot(v, game_object(), door).value_or(roof);
    engine::Vec3 fwd = v.forward();
    fwd.y = 0.0f;
    engine::GameObject& self = game_object();
    self.set_position(spot);
    if (glm::length(fwd) > 1e-4f) self.look_at(spot + glm::normalize(fwd));
}

void VehicleEntry::carry() {
    engine::GameObject* v = vehicle();
    if (!v) return;
    game_object().set_pose(v->transform_point(engine::Vec3(0.0f, seat_height, 0.0f)), v->rotation());
}

void VehicleEntry::hide(bool hidden) {
    engine::GameObject& self = game_object();
    // Seated, the player's colliders only sense: nothing bumps into them, and
    // the volumes the player is carried in (the vehicle's own handle and seat
    // volumes) still hold the player, as they would a passenger.
    if (hidden) {
        sensing_.clear();
        for (auto* c : self.get_components<engine::Collider>())
            if (!c->is_trigger) {
                c->is_trigger = true;
                sensing_.emplace_back(*c);
            }
    } else {
        for (auto& c : sensing_)
            if (auto* collider = c.try_get()) collider->is_trigger = false;
        sensing_.clear();
    }
    if (auto* body = self.get_component<engine::Rigidbody>()) {
        body->is_kinematic = hidden;
        body->velocity = engine::Vec3(0.0f);
    }
    if (auto* character = self.get_component<PlayerCharacter>()) character->set_enabled(!hidden);
    for (auto* r : self.get_components_in_children<engine::Renderer>(true)) r->set_enabled(!hidden);
}

}  // namespace pkg
