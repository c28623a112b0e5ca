#pragma once

#include <functional>
#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Object.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"

namespace pkg {

class CarController;
class VehicleCamera;

// Getting the player into and out of cars, bikes and the tank. It sits on
// the player character and watches the handle volumes the player stands in:
// a volume tagged "HandleTrigger" (a child of its vehicle) may be entered, one
// tagged "RewardedLock" belongs to a locked vehicle.
//
// In a "HandleTrigger" volume the get-in button shows; boarding starts when
// the driving input's `driving` is set, in either mode. While seated the
// player is hidden, carried along and bumps into nothing, the vehicle's
// controller is driven and the chase camera follows the vehicle; the player
// gets out when `driving` is cleared, and stands beside the vehicle, facing
// its way. In simple mode F asks for boarding or getting out through
// `request_in` and `request_out` (the game's own get-in and get-out, which
// set and clear `driving`); without them F sets or clears `driving` itself.
//
// A "HandleTrigger" volume with no car or bike above it (the helicopter's)
// only shows the get-in button: its own package seats the player.
//
// In a "RewardedLock" volume the game decides what to show through `on_lock`
// (every frame while inside) and `on_lock_left`; boarding starts as soon as
// `driving` is set, which is what a paid-out unlock does. The prompt closes
// when the player walks away or the lock opens (its volume re-tagged).
class VehicleEntry : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> get_in_button{"get_in_button"};
    engine::Ref<engine::GameObject> rewarded_button{"rewarded_button"};
    engine::Ref<VehicleCamera> vehicle_camera{"vehicle_camera"};
    // Switched off while seated: the on-foot camera.
    engine::Ref<engine::GameObject> on_foot_camera{"on_foot_camera"};
    // Switched on while seated: the driving controls.
    engine::Ref<engine::GameObject> driving_controls{"driving_controls"};

    std::function<void(engine::GameObject& lock)> on_lock;
    std::function<void()> on_lock_left;
    std::function<void()> request_in;
    std::function<void()> request_out;

    float seat_height = 0.4f;  // the player's feet above the vehicle's origin
    float exit_gap = 1.0f;     // between the vehicle's side and the player

    // The vehicle the player sits in, or null on foot.
    engine::GameObject* vehicle() const { return seated_.try_get(); }

    void update() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void on_disable() override;

private:
    static bool handle_tag(const engine::GameObject& o);
    engine::GameObject* current_volume();
    void key_request();
    void board(engine::GameObject& volume);
    void leave();
    // Puts the player down beside `vehicle` on free ground (see free_exit_spot), facing its way.
    void place_beside(engine::GameObject& vehicle);
    void carry();
    void hide(bool hidden);
    void close_lock();

    std::vector<engine::Ref<engine::GameObject>> inside_;  // in entry order
    engine::Ref<engine::GameObject> seated_;
    engine::Ref<engine::GameObject> open_lock_;  // the lock whose prompt is showing
    engine::Ref<CarController> drive_;
    std::vector<engine::Ref<engine::Collider>> sensing_;  // made triggers while seated
    bool was_driving_ = false;
};

}  // namespace pkg
