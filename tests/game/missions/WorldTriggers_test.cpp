/*
 * Drives the player or the car into and out of trigger volumes and checks what the pickup,
 * drive-end, scripted-scene and checkpoint components do on contact. A test takes a MissionScene,
 * adds the component it is about, sets the references that component needs, and steps the world
 * once before the first contact. Contacts come from move_into or move_to, and moving the object
 * away again makes the next entry a new one. Timed effects are checked shortly before and shortly
 * after they fall due. GameControl::driving is static, so the drive tests set it themselves before
 * relying on it.
 */
#include <gtest/gtest.h>

#include "engine/Engine.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/Keys.hpp"
#include "game/missions/Checkpoint.hpp"
#include "game/missions/CollectCash.hpp"
#include "game/missions/CollisionHandler.hpp"
#include "game/missions/TriggerSetActive.hpp"
#include "game/missions/trigger.hpp"
#include "game/missions/MissionFixture.hpp"
#include "packages/helicopter/CheckpointCourse.hpp"

namespace {

using game::GameControl;
using testing_support::MissionScene;

// The component sits on the player, not on the money, so the two volumes need nothing but their
// tags. The other tag is tried first, while the total is still 0, so a wrong payment would show at
// once.
TEST(CollectCash, MoneyPaysAHundredOnceAndOtherTagsNothing) {
    MissionScene s;
    s.player().add_component<game::CollectCash>();
    engine::GameObject& money = s.volume("Money", "Money", {0, 0, 30}, nullptr);
    engine::GameObject& other = s.volume("Cash", "Cash", {0, 0, 60}, nullptr);
    s.w().step();
    s.w().move_into(s.player(), other);
    EXPECT_EQ(s.m.gm->gameManager_MoneyAmount, 0) << "course cash is the vehicle's to take";
    s.w().move_into(s.player(), money);
    EXPECT_EQ(s.m.gm->gameManager_MoneyAmount, 100);
    // The payment goes to two places, the running amount in the game manager and the stored total,
    // and both must show the same 100.
    EXPECT_EQ(s.store().get_int(game::Keys::TotalMoney), 100);
    EXPECT_FALSE(money.active_self());
    // The player has to leave before trying again, or the second move would not be a fresh entry.
    // The total stays at 100 because the money was switched off when it was taken.
    s.w().move_to(s.player(), {0, 0, -50});
    s.w().move_into(s.player(), money);
    EXPECT_EQ(s.m.gm->gameManager_MoneyAmount, 100);
}

TEST(CollisionHandler, StandingAtAPickupShowsItsGunLeavingAnyPickupClearsTheRequest) {
    MissionScene s;
    engine::GameObject& panel = s.w()->create("GunSelectPanel");
    panel.set_active(false);
    auto& picture = s.w()->create("Picture").add_component<engine::Image>();
    s.m.gm->GunSelectPanel = panel;
    s.m.gm->GunSelectPanelsprite = picture;
    engine::GameObject* spots[2];
    for (int i = 0; i < 2; ++i) {
        spots[i] = &s.volume("Pickup" + std::to_string(i), "Untagged", {40.0f * float(i), 0, 30}, nullptr);
        auto& h = spots[i]->add_component<game::CollisionHandler>();
        // The id is used directly as an index into sprite, counted from 0. The second spot has id
        // 2, so it shows sprite[2], the shotgun, and 2 is also the number put in reqGun.
        h.id = i + 1;
        h.sprite = {{"pistol"}, {"rifle"}, {"shotgun"}};
    }
    s.w().step();

    s.w().move_into(s.car(), *spots[1]);
    EXPECT_FALSE(panel.active_self()) << "only the player";
    s.w().move_into(s.player(), *spots[1]);
    EXPECT_TRUE(panel.active_self());
    EXPECT_EQ(picture.sprite.name, "shotgun");
    EXPECT_EQ(s.m.gm->reqGun, 2);
    // Leaving undoes both effects of entering: the panel is hidden and reqGun goes back to -1, the
    // value for no request.
    s.w().move_to(s.player(), {0, 0, -50});
    EXPECT_FALSE(panel.active_self());
    EXPECT_EQ(s.m.gm->reqGun, -1);

    // A spot without a picture for its gun shows nothing (a named error);
    // leaving it still hides the prompt and clears the request.
    spots[0]->get_component<game::CollisionHandler>()->id = 7;
    // Both values are set by hand to something a spot would not leave behind. If reqGun is still 5
    // after the entry, the failed lookup wrote nothing, and the later change to -1 can only come
    // from leaving.
    s.m.gm->reqGun = 5;
    panel.set_active(true);
    s.w().move_into(s.player(), *spots[0]);
    EXPECT_TRUE(s.w().logged_error("index 7 is outside CollisionHandler.sprite"));
    EXPECT_EQ(s.m.gm->reqGun, 5);
    s.w().move_to(s.player(), {0, 0, -50});
    EXPECT_FALSE(panel.active_self());
    EXPECT_EQ(s.m.gm->reqGun, -1);
}

TEST(trigger, TheDrivesVehicleEndsItBehindAFadeAndShowsTheNextTask) {
    MissionScene s;
    engine::Engine& e = s.w().engine();
    engine::GameObject& end = s.volume("DriveEnd", "Untagged", {0, 0, 30}, nullptr);
    auto& t = end.add_component<game::trigger>();
    engine::GameObject& colliders = e.create("DriveColliders");
    engine::GameObject& next = e.create("Task4");
    // The next task starts switched off so that its activation at the end of the fade can be seen.
    next.set_active(false);
    t.fade = s.m.fade;
    t.car = s.car();
    t.colliders = colliders;
    t.task4 = next;
    s.w().step();
    GameControl::driving = true;

    s.w().move_into(s.player(), end);
    EXPECT_FALSE(s.m.fade->active_self()) << "walking in does nothing";
    s.w().move_to(s.player(), {0, 0, -50});
    s.w().move_into(s.car(), end);
    EXPECT_TRUE(s.m.fade->active_self());
    EXPECT_FALSE(GameControl::driving);
    // The fade lasts about 2 s. At 1.9 s the car must still be there, and at 1.9 + 0.15 = 2.05 s
    // the whole handover must be done: fade, car and colliders off, next task on.
    s.w().run_for(1.9);
    EXPECT_TRUE(s.car().active_self());
    s.w().run_for(0.15);
    EXPECT_FALSE(s.m.fade->active_self());
    EXPECT_FALSE(s.car().active_self());
    EXPECT_FALSE(colliders.active_self());
    EXPECT_TRUE(next.active_self());
}

// Boarding starts a 3 s lock during which a get-out is refused. The car reaches the end 0.5 s into
// it, so a 2 s fade would finish at about 2.5 s, before the player can leave. The trigger has to
// hold the fade and ask again, or the car would be switched off with the player still driving.
TEST(trigger, ADriveEndingInsideTheGetOutLockStillLetsThePlayerOut) {
    MissionScene s;
    engine::GameObject& end = s.volume("DriveEnd", "Untagged", {0, 0, 30}, nullptr);
    auto& t = end.add_component<game::trigger>();
    t.fade = s.m.fade;
    t.car = s.car();
    t.colliders = s.w()->create("DriveColliders");
    t.task4 = s.w()->create("Task4");
    s.w().step();
    // Cleared first so that the true seen after the contact is known to come from GetInVehicle.
    GameControl::driving = false;
    s.m.control->GetInVehicle();
    s.w().run_for(0.5);
    s.w().move_into(s.car(), end);
    EXPECT_TRUE(GameControl::driving);
    s.w().run_for(2.1);
    EXPECT_TRUE(s.car().active_self()) << "the lock has 0.4 s to go: the fade waits for it";
    // 0.5 + 2.1 + 0.5 = 3.1 s after boarding, just past the lock, so the player is out and the car
    // is gone.
    s.w().run_for(0.5);
    EXPECT_FALSE(GameControl::driving);
    EXPECT_FALSE(s.car().active_self());
}

TEST(TriggerSetActive, HandsThePlayerToTheScriptedSceneUntilIskinatick) {
    // The same steps run with setActiveOnEnter on and off. With it off the entry must change
    // nothing, which is why the checks below compare against armed or !armed.
    for (const bool armed : {true, false}) {
        MissionScene s;
        engine::Engine& e = s.w().engine();
        engine::GameObject& spot = s.volume("ScriptedSpot", "Untagged", {0, 0, 30}, nullptr);
        // A turned spot makes the rotation check meaningful, since a player left at its old
        // heading would not match 45 degrees.
        spot.set_euler_angles({0, 45, 0});
        auto& t = spot.add_component<game::TriggerSetActive>();
        engine::GameObject& scene = e.create("Cutscene");
        scene.set_active(false);
        engine::GameObject& camera = e.create("MainCamera");
        engine::GameObject& target = e.create("TargetPoint");
        t.objectToActivate = scene;
        t.MainCamera = camera;
        t.PlayerControls = s.m.controls;
        t.TargetPoint = target;
        t.player = s.player();
        t.setActiveOnEnter = armed;
        auto* body = s.player().get_component<engine::Rigidbody>();
        // The body starts non-kinematic so that the switch to kinematic is visible, and without
        // gravity so that the player does not fall between the moves.
        body->is_kinematic = false;
        body->use_gravity = false;
        s.w().step();

        s.w().move_into(s.car(), spot);
        EXPECT_FALSE(scene.active_self()) << "only the player";
        s.w().move_to(s.car(), {0, 0, -50});
        // The player enters one unit off the centre. An armed trigger must then pull it onto the
        // spot exactly, which the distance check below would not prove if it had arrived there
        // already.
        s.w().move_to(s.player(), spot.position() + engine::Vec3(1.0f, 0, 0));
        EXPECT_EQ(scene.active_self(), armed);
        EXPECT_EQ(camera.active_self(), !armed);
        EXPECT_EQ(s.m.controls->active_self(), !armed);
        EXPECT_EQ(target.active_self(), !armed);
        EXPECT_EQ(body->is_kinematic, armed);
        if (armed) {
            EXPECT_LT(glm::length(s.player().position() - spot.position()), 1e-3f);
            // A quaternion and its negative are the same rotation, so the absolute value of the
            // dot product is compared with 1.
            EXPECT_GT(std::abs(glm::dot(s.player().rotation(), spot.rotation())), 0.9999f);
            // The body stays kinematic until this call. Only that flag is checked here, and the
            // scene stays on afterwards.
            t.Iskinatick();
            EXPECT_FALSE(body->is_kinematic);
        }
        s.w().move_to(s.player(), {0, 0, -50});
        EXPECT_EQ(scene.active_self(), armed) << "leaving changes nothing";
    }
}

TEST(Checkpoint, AnyContactLogsActivateAndTellsTheSubscriber) {
    MissionScene s;
    engine::GameObject& gate = s.volume("FlightGate", "Untagged", {0, 0, 30}, nullptr);
    auto& c = gate.add_component<game::Checkpoint>();
    s.w().step();
    s.w().move_into(s.car(), gate);
    // The callback is still empty at this first contact, so the log line must not depend on having
    // a subscriber.
    EXPECT_EQ(s.w().count_logged("Activate"), 1u) << "no subscriber is fine";
    int told = 0;
    c.CheckpointActivated = [&] { ++told; };
    s.w().move_to(s.car(), {0, 0, -50});
    s.w().move_into(s.player(), gate);
    EXPECT_EQ(s.w().count_logged("Activate"), 2u);
    // Two contacts were logged but only the second had a subscriber, hence 1. The first came from
    // the car and the second from the player, so the kind of visitor does not matter.
    EXPECT_EQ(told, 1);
}

TEST(Checkpoint, AFlightCourseShowsOnlyItsNextGateAndCountsLaps) {
    MissionScene s;
    engine::Engine& e = s.w().engine();
    auto& course = e.create("Course").add_component<pkg::CheckpointCourse>();
    std::vector<engine::GameObject*> gates;
    for (int i = 0; i < 3; ++i) {
        gates.push_back(&s.volume("Gate" + std::to_string(i), "Untagged", {30.0f * float(i), 10, 0}, nullptr));
        // The index is captured by value, because the loop variable is gone by the time a gate is
        // touched. The course is captured by reference and has to outlive the gates' callbacks.
        gates.back()->add_component<game::Checkpoint>().CheckpointActivated = [&course, i] { course.gate_passed(i); };
        course.gates.emplace_back(*gates.back());
    }
    int laps = 0;
    course.on_lap = [&] { ++laps; };
    s.w().step();
    EXPECT_TRUE(gates[0]->active_self());
    EXPECT_FALSE(gates[1]->active_self());

    // Gate 0 is due, so reporting gate 2 must leave the course where it is. The call goes straight
    // to the course and therefore adds no "Activate" line to the count below.
    course.gate_passed(2);  // out of order: nothing
    EXPECT_EQ(course.next_gate(), 0);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3; ++i) {
            // Dropping the car well below the gates, which stand at height 10, makes each
            // move_into a new entry and keeps it from sweeping through another gate on the way.
            s.w().move_to(s.car(), {0, -50, 0});
            s.w().move_into(s.car(), *gates[static_cast<std::size_t>(i)]);
        }
    EXPECT_EQ(laps, 2);
    EXPECT_EQ(course.laps(), 2);
    // Two rounds of three gates give 6 contacts. After the last one the course wraps round, so
    // gate 0 is showing again and gate 2 is hidden.
    EXPECT_EQ(s.w().count_logged("Activate"), 6u);
    EXPECT_TRUE(gates[0]->active_self());
    EXPECT_FALSE(gates[2]->active_self());
}

}  // namespace
