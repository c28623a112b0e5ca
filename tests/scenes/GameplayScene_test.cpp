/*
 * Runs the gameplay scene in a simulated World and checks the result in engine objects, the store
 * and the log. Each test makes its own World, writes the saved keys it needs before the scene is
 * loaded or built, then moves the clock on with step or run_for so that the scene's scripts can
 * act. Objects are reached by name through the World or through static pointers such as
 * GameManager::Instance, which the tests read only once a scene is up. Leaving Tatorial unset
 * gives the tutorial, storing 1 gives normal play. Many tests finish by requiring an empty error
 * log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/Physics.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/ads/AdManager.hpp"
#include "game/combat/Weapon.hpp"
#include "game/combat/WeaponHandler.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "packages/helicopter/HelicopterController.hpp"
#include "packages/touch/TouchButton.hpp"
#include "packages/traffic/TrafficAiController.hpp"
#include "scenes/gameplay/GameplayScene.hpp"
#include "support/World.hpp"

namespace {

using game::GameManager;
using testing_support::World;

// Joins the text of the Error entries, one per line. With no errors the result is empty, so
// comparing it with "" makes a failing test print the very messages that broke it. The const_cast
// lets callers pass a const World.
std::string error_lines(const World& w) {
    std::string out;
    for (const auto& l : const_cast<World&>(w).log().lines())
        if (l.level == engine::LogLevel::Error) out += l.text + "\n";
    return out;
}

// Counts objects, not components: each comparison adds 1 or 0, so an object holding an AdManager
// counts once.
int facades(World& w) {
    int n = 0;
    for (const auto& o : w->objects()) n += o->get_component<game::AdManager>() != nullptr;
    return n;
}

TEST(GameplayScene, FreshInstallPlaysTheTutorialHeadlessWithoutErrors) {
    World w;
    w.load("Gameplay");
    ASSERT_EQ(w->active_scene_name(), "Gameplay");
    EXPECT_EQ(w->active_scene_index(), 2);
    w.run_for(5.0);
    EXPECT_EQ(error_lines(w), "");
    ASSERT_NE(GameManager::Instance, nullptr);
    EXPECT_TRUE(GameManager::Instance->isTot);
    EXPECT_EQ(GameManager::Instance->gameManager_Helicopter.try_get()->game_object().name(), "TutorialHelicopter");
    EXPECT_NE(game::AdManager::Instance, nullptr);
    EXPECT_NE(game::GameControl::manager, nullptr);
}

TEST(GameplayScene, NormalPlayRestartsIntoTheSameFacade) {
    World w;
    // Must be stored before the load for the scene to start outside the tutorial; compare the test
    // above, where the key is unset and isTot is true.
    w.store().set_int(game::Keys::Tatorial, 1);
    w.load("Gameplay");
    w.run_for(3.0);
    EXPECT_FALSE(GameManager::Instance->isTot);
    // Kept only to compare addresses after the restart. Equality shows that the same object
    // survived, which a mere non-null check would not.
    game::AdManager* facade = game::AdManager::Instance;

    GameManager::Instance->GameManager_Restart_Btn();
    w.run_for(3.0);
    EXPECT_EQ(w->active_scene_name(), "Gameplay");
    EXPECT_EQ(game::AdManager::Instance, facade) << "the facade outlives the scene";
    EXPECT_EQ(facades(w), 1) << "and the reloaded scene makes no second one";
    EXPECT_EQ(error_lines(w), "");
}

TEST(GameplayScene, TutorialFlightEndsInTheMenu) {
    World w;
    w.load("Gameplay");
    w.step();
    // Boarding is called directly, so the test needs no walk to the helicopter. The manager is
    // reachable here because the scene has been loaded and stepped once.
    GameManager::Instance->GameManager_Get_In_Helicopter();
    w.run_for(14.2);
    EXPECT_EQ(w->active_scene_name(), "Menu");
    EXPECT_EQ(w.store().get_int(game::Keys::MainMenuTot), 1);
    // The manager goes with its scene, so a pointer to it must not be carried over into the menu.
    EXPECT_EQ(GameManager::Instance, nullptr);
    EXPECT_EQ(error_lines(w), "");
}

TEST(GameplayScene, BuilderHandsBackTheImportantObjects) {
    World w;
    scenes::GameplayObjects objects;
    // The builder's result leaves the callback through the captured struct, so it can be read once
    // build returns.
    w.build([&](engine::EngineServices& e) { objects = scenes::build_gameplay(e); });
    ASSERT_NE(objects.manager, nullptr);
    // These two stop the test early: without them the lines below would dereference a null manager
    // or index an empty rig.
    ASSERT_GE(objects.rig.size(), 4u);
    EXPECT_EQ(objects.player, objects.rig[0]);
    EXPECT_TRUE(objects.player->compare_tag("Player"));
    EXPECT_EQ(objects.manager->gameManager_Player_With_Controller.size(), objects.rig.size());
    // The position list may be longer than the list of originals but not shorter, so an index
    // valid in the second is valid in the first. Vehicle 1 is the second entry, hence at least 2
    // originals.
    EXPECT_GE(objects.manager->gameManager_Vehicals_Pos.size(),
              objects.manager->gameManager_Vehicals_Original_Position.size());
    EXPECT_GE(objects.manager->gameManager_Vehicals_Original_Position.size(), 2u) << "the tutorial places vehicle 1";

    // The pause button is wired to the manager.
    w.step();
    auto* pause_button = w->find("PauseButton")->get_component<engine::Button>();
    pause_button->click();
    // A time scale of 0 is the paused state and 1 the normal one; Resume has to restore the scale
    // as well as take the screen away.
    EXPECT_EQ(w->time().time_scale(), 0.0f);
    EXPECT_NE(w->find("PauseScreen"), nullptr);
    w->find("Resume")->get_component<engine::Button>()->click();
    EXPECT_EQ(w->time().time_scale(), 1.0f);
    EXPECT_EQ(w->find("PauseScreen"), nullptr);
}

// Driving switches the on-foot controls off and flying the whole player rig;
// the pause button stays within reach either way.
TEST(GameplayScene, ThePauseButtonIsWithinReachOffFootToo) {
    World w;
    w.store().set_int(game::Keys::Tatorial, 1);
    w.load("Gameplay");
    w.step();
    GameManager& gm = *GameManager::Instance;
    gm.gameManager_Player_Controller->set_active(false);  // as getting into a car does
    gm.GameManager_Get_In_Helicopter();
    w.step();

    engine::GameObject* pause_button = w->find("PauseButton");
    ASSERT_NE(pause_button, nullptr);
    // Checks the whole parent chain: a button that is itself active under a switched-off parent
    // would still be out of reach, which is the case this test is about.
    EXPECT_TRUE(pause_button->active_in_hierarchy());
    pause_button->get_component<engine::Button>()->click();
    EXPECT_EQ(w->time().time_scale(), 0.0f);
    EXPECT_TRUE(gm.gameManager_UI_Pause_Screen->active_in_hierarchy());
    EXPECT_EQ(error_lines(w), "");
}

// On a phone the guns are fired and reloaded from the HUD's own controls.
TEST(GameplayScene, TheFireAndReloadControlsWorkTheSelectedGun) {
    World w;
    w.store().set_int(game::Keys::Tatorial, 1);
    w.load("Gameplay");
    w.step();
    auto control = [&](const char* name) { return w->find(name)->get_component<pkg::TouchButton>(); };
    ASSERT_TRUE(control("FireButton") && control("ReloadButton"));
    game::WeaponHandler& guns = *game::WeaponHandler::instance;
    // The selected id indexes the weapon list. at() throws on an id outside the list, and a
    // negative id turns into a huge index that throws too.
    const game::Weapon& gun = *guns.weapon_Weapons.at(static_cast<std::size_t>(guns.weapon_Id));
    // Read before the first shot, so it serves both as the level firing must go below and as the
    // level the reload must restore.
    const int full = gun.CurrentAmmo();

    control("FireButton")->press();
    w.run_for(0.5);
    control("FireButton")->release();
    // One more step lets the gun see the released button before the count is taken; otherwise a
    // late shot could spoil the comparison half a second on.
    w.step();
    const int after_fire = gun.CurrentAmmo();
    EXPECT_LT(after_fire, full) << "holding Fire shoots";
    w.run_for(0.5);
    EXPECT_EQ(gun.CurrentAmmo(), after_fire) << "letting go stops";

    // Reload is read with the trigger, as the gun reads its buttons while it is in use.
    control("FireButton")->press();
    control("ReloadButton")->press();
    w.step();
    control("FireButton")->release();
    control("ReloadButton")->release();
    // Waits for the gun's own reload time plus half a second of margin, so the test keeps working
    // if that time is retuned.
    w.run_for(gun.reloadTime + 0.5);
    EXPECT_EQ(gun.CurrentAmmo(), full);
    EXPECT_EQ(error_lines(w), "");
}

TEST(NoVideoPopup, HasATextAndACloseButtonThatDestroysTheCopyOnly) {
    World w;
    w.load("Gameplay");
    w.step();
    game::AdManager::Instance->No_Video_Ad_Popup();
    engine::GameObject* popup = w->find("NoVideo");
    ASSERT_NE(popup, nullptr);
    // No parent means the popup stands at the root of the scene, not under another object.
    EXPECT_EQ(popup->parent(), nullptr);
    ASSERT_NE(popup->find_child("Text"), nullptr);
    EXPECT_FALSE(popup->find_child("Text")->get_component<engine::Text>()->text.empty());

    popup->find_child("Close")->get_component<engine::Button>()->click();
    // The click is followed by a step before the lookup, giving the removal a frame to take
    // effect.
    w.step();
    EXPECT_EQ(w->find("NoVideo"), nullptr);

    // The template is still there for the next failure.
    game::AdManager::Instance->No_Video_Ad_Popup();
    EXPECT_NE(w->find("NoVideo"), nullptr);
    EXPECT_EQ(error_lines(w), "");
}

TEST(SceneTable, BootIsFirstMenuIsIndexOneAndGameplayIndexTwo) {
    World w;
    EXPECT_EQ(w->scene_table().front().index, 0) << "a launch starts in the boot scene";
    w.load("Menu");
    EXPECT_EQ(w->active_scene_index(), 1);
    EXPECT_NE(w->find("MainMenu"), nullptr);
    // Loading by number must reach the same scene as loading by name, so the order of the table
    // matters to callers that use indexes.
    w->load_scene_now(2);
    EXPECT_EQ(w->active_scene_name(), "Gameplay");
}

}  // namespace

namespace {

// Pickups, cash and vehicle handles are trigger volumes; a shot aimed through
// one must go on to what lies behind it.
TEST(GameplayScene, ShotsPassThroughEveryTriggerVolume) {
    World w;
    w.load("Gameplay");
    w.step();
    int volumes = 0;
    for (const auto& o : w->objects()) {
        auto* volume = o->get_component<engine::Collider>();
        // The null test comes first, as most of the scene's objects need not have a collider.
        // Solid colliders and those not taking part in physics are passed over.
        if (!volume || !volume->is_trigger || !volume->participating()) continue;
        ++volumes;
        const engine::Vec3 target = o->position();
        engine::RaycastHit hit;
        // The ray starts 30 units before the object on z and is 60 long, so for an object at z =
        // 10 it runs from -20 to 40, right through it. Hitting nothing is fine, and so is hitting
        // something solid.
        if (w->physics().raycast(target + engine::Vec3(0, 0, -30), engine::Vec3(0, 0, 1), hit, 60.0f)) {
            EXPECT_FALSE(hit.collider->is_trigger) << "a shot stopped at '" << o->name() << "'";
        }
    }
    // Without this the test would pass on a scene with no trigger volumes at all.
    EXPECT_GT(volumes, 0);
}

// A course volume resting on the road hears only what moves into it: the
// player on foot and a vehicle, never the road or the scenery.
TEST(GameplayScene, ACourseVolumeOnTheRoadHearsThePlayerAndVehiclesOnly) {
    // Records who enters, in order and with repeats, so the comparisons below also catch a second
    // report for something already inside.
    struct Entries : engine::Behaviour {
        std::vector<std::string> names;
        void on_trigger_enter(engine::Collider& other) override { names.push_back(other.game_object().name()); }
    };
    World w;
    w.load("Gameplay");
    engine::GameObject& volume = w->create("CheckPoint");
    volume.set_position(engine::Vec3(0.0f, 1.0f, 30.0f));
    auto& box = volume.add_component<engine::BoxCollider>();
    box.size = engine::Vec3(8.0f, 3.0f, 0.5f);
    box.is_trigger = true;
    auto& entries = volume.add_component<Entries>();
    // Time passes with nothing moved into the box, so any name recorded here would come from what
    // was already touching it.
    w.run_for(0.5);
    EXPECT_TRUE(entries.names.empty());

    engine::GameObject* player = w->find("Player");
    ASSERT_NE(player, nullptr);
    w.move_to(*player, engine::Vec3(0.0f, 0.0f, 30.0f));
    EXPECT_EQ(entries.names, (std::vector<std::string>{"Player"}));
    engine::GameObject* car = w->find("Car0");
    ASSERT_NE(car, nullptr);
    // Placed 2 units to the side of the player, who stays where he is; the box is 8 wide, so both
    // fit in it.
    w.move_to(*car, engine::Vec3(2.0f, 0.75f, 30.0f));
    // The car's body and its handle volume, which rides on the car.
    EXPECT_EQ(entries.names, (std::vector<std::string>{"Player", "Car0", "HandleTrigger"}));
}

// People and traffic the player has left far behind, out of every camera's
// view, are taken away and their counts free room for new ones; those still
// in view stay.
TEST(GameplayScene, TrafficFarBehindThePlayerAndUnseenIsTakenAway) {
    World w;
    w.store().set_int(game::Keys::Tatorial, 1);
    w.load("Gameplay");
    w.step();
    auto* traffic = pkg::TrafficAiController::instance;
    ASSERT_NE(traffic, nullptr);
    // Copied before the player moves, because the controller's own counters change as traffic is
    // removed.
    const int people = traffic->live_npcs;
    const int cars = traffic->live_vehicles;
    ASSERT_GT(people, 0);
    ASSERT_NE(w->find("Pedestrian"), nullptr);

    engine::GameObject* player = w->find("Player");
    ASSERT_NE(player, nullptr);
    player->set_position(engine::Vec3(0.0f, 0.0f, 280.0f));  // facing on, away from the city
    w.step(3);
    EXPECT_EQ(w->find("Pedestrian"), nullptr);
    EXPECT_EQ(w->find("TrafficCar0"), nullptr);
    // Only a drop is required, not zero, since those still in view stay and new ones may take the
    // free room.
    EXPECT_LT(traffic->live_npcs, people);
    EXPECT_LT(traffic->live_vehicles, cars);
}

}  // namespace
