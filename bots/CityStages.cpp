// The city after the tutorial: a checkpoint mission driven to its finish or
// into a limit, a money pickup on foot and a car unlocked by a rewarded ad.
// Routes follow the streets from the crossing where the player starts (street
// lines every 62 m); the bot steers by where the marks show, as a player
// looks at the screen.
#include <vector>

#include "bots/Player.hpp"
#include "bots/Stages.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace bots {

namespace {

using glm::vec3;

// From the start crossing to the car mission's start volume on the sidewalk.
const std::vector<vec3> kToCarMission = {{0, 0, -62}, {-36, 0, -62}, {-36, 0, -71}};

bool walk_route(Player& p, const std::vector<vec3>& route, const std::function<bool()>& last_leg_done,
                std::string_view what) {
    for (std::size_t i = 0; i + 1 < route.size(); ++i)
        if (!p.walk_to("Player", route[i], 60.0)) return false;
    return p.walk_toward("Player", route.back(), last_leg_done, 30.0, what);
}

// Walks into the car mission's start, says yes and waits for its clock.
bool start_car_mission(Player& p) {
    if (!walk_route(
            p, kToCarMission, [&] { return p.shows("Canvas/MissionPrompt"); }, "the mission's start"))
        return false;
    if (!p.click("Canvas/MissionPrompt/Yes")) return false;
    return p.wait_for("Canvas/MissionTimePanel", 12.0) && p.wait_for("Canvas/DrivingControls/Accelerator", 2.0);
}

// After a mission's end panel: the player is put back on foot.
bool back_on_foot(Player& p, const char* panel) {
    p.play(4.5);
    if (p.shows(std::string(panel) + "/Close") && !p.click(std::string(panel) + "/Close")) return false;
    return p.play_until([&] { return !p.shows("Canvas/DrivingControls"); }, 5.0, "the player on foot");
}

// The way back to the start crossing from wherever the player stands.
bool to_the_crossing(Player& p) {
    glm::vec3 at;
    if (!p.position("Player", at)) return p.fail("the player does not show");
    if (!p.walk_to("Player", {at.x, 0, -62}, 30.0)) return false;
    return p.walk_to("Player", {0, 0, -62}, 60.0) && p.walk_to("Player", {0, 0, 0}, 60.0);
}

}  // namespace

bool mission_to_the_finish(Player& p) {
    if (!start_car_mission(p)) return false;
    const int before = p.engine().store().get_int(game::Keys::TotalMoney);
    p.touch("Canvas/DrivingControls/Accelerator", true);
    const bool finished =
        p.play_until([&] { return p.shows("Canvas/MissionCompletePanel") || p.shows("Canvas/MissionFailedPanel"); },
                     60.0, "the mission's end");
    p.touch("Canvas/DrivingControls/Accelerator", false);
    if (!finished) return false;
    if (!p.shows("Canvas/MissionCompletePanel")) return p.fail("the mission failed on the way to its finish");
    if (p.engine().store().get_int(game::Keys::TotalMoney) <= before)
        return p.fail("the lane's cash pickups paid nothing");
    return back_on_foot(p, "Canvas/MissionCompletePanel") && to_the_crossing(p);
}

bool mission_into_a_limit(Player& p) {
    if (!start_car_mission(p)) return false;
    p.touch("Canvas/DrivingControls/Accelerator", true);
    p.play(1.0);
    p.touch("Canvas/DrivingControls/SteerRight", true);
    const bool ended =
        p.play_until([&] { return p.shows("Canvas/MissionFailedPanel") || p.shows("Canvas/MissionCompletePanel"); },
                     20.0, "the mission's end");
    p.touch("Canvas/DrivingControls/SteerRight", false);
    p.touch("Canvas/DrivingControls/Accelerator", false);
    if (!ended) return false;
    if (!p.shows("Canvas/MissionFailedPanel")) return p.fail("steering off the street did not fail the mission");
    return back_on_foot(p, "Canvas/MissionFailedPanel") && to_the_crossing(p);
}

bool money_pickup(Player& p) {
    const int before = p.engine().store().get_int(game::Keys::TotalMoney);
    glm::vec3 money;
    if (!p.position("MoneyPickup2", money)) return p.fail("MoneyPickup2 does not show");
    // Down the street to the corner by the crossing at (-62, -62), then onto the note.
    if (!p.walk_to("Player", {0, 0, -62}, 30.0) || !p.walk_to("Player", {-53, 0, -62}, 30.0)) return false;
    if (!p.walk_toward(
            "Player", money, [&] { return !p.shows("MoneyPickup2"); }, 15.0, "MoneyPickup2"))
        return false;
    p.play(0.2);
    if (p.engine().store().get_int(game::Keys::TotalMoney) <= before) return p.fail("the pickup paid nothing");
    return p.walk_to("Player", {0, 0, -62}, 30.0) && p.walk_to("Player", {0, 0, 0}, 60.0);
}

bool rewarded_unlock(Player& p) {
    glm::vec3 car;
    if (!p.position("SportsCar", car)) return p.fail("SportsCar does not show");
    if (!p.walk_toward(
            "Player", car, [&] { return p.shows("Canvas/RewardedGetInVehicle"); }, 30.0,
            "the locked car's unlock button"))
        return false;
    if (!p.watch_rewarded("Canvas/RewardedGetInVehicle", 10.0)) return false;
    p.play(0.5);
    return stored(p, "sportscar", 1);
}

}  // namespace bots
