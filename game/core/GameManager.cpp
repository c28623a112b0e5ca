/*
 * Runs the gameplay scene around the stored Tatorial flag: awake picks the helicopter and its
 * camera target from it, then start sets up either the tutorial or normal play. From there, button
 * and trigger calls swap the player rig with the helicopter, pause or leave the scene, and handle
 * death and vehicle resets, with coroutines for whatever must happen later. The coin balance lives
 * in the store under TotalMoney, and gameManager_MoneyAmount is the copy that is shown and
 * compared with prices. Ad requests pass through two helpers, so that a missing facade does not
 * stop the game's own steps.
 */
#include "game/core/GameManager.hpp"

#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "engine/EngineServices.hpp"
#include "engine/Physics.hpp"
#include "engine/Store.hpp"
#include "game/ads/AdManager.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/Keys.hpp"
#include "packages/vehicles/ExitSpot.hpp"
#include "packages/vehicles/FollowCamera.hpp"

namespace game {

GameManager* GameManager::Instance = nullptr;

namespace {

// Positions in gameManager_Player_With_Controller; the order of that list in the scene must match
// them.
constexpr int kPlayer = 0;
constexpr int kFollowCam = 2;

// Balances are 32-bit; a sum past the ends stops at the end rather than
// wrapping round to a balance of the other sign.
std::int32_t clamp_sum(std::int64_t sum) {
    // The sum arrives in 64 bits so that the overflow is still visible here: 2147483647 plus 1
    // comes back as 2147483647.
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

// The manager's own ad requests. The facade guards every request itself and
// returns at once; a run without a facade gets one clear line per request,
// and the manager's own steps around the request carry on.
template <class F>
void ask_ads(engine::EngineServices& e, const char* what, F&& request) {
    if (!AdManager::Instance) {
        e.log().error(std::string("no ad facade (AdManager.Instance): ") + what + " skipped");
        return;
    }
    request(*AdManager::Instance);
}

// The manager's four ad wrappers: any error the facade raises is written to
// the log in place of the wrapper's own line.
template <class F>
void forward_to_ads(engine::EngineServices& e, F&& request, const char* done_line = nullptr) {
    // The done line is written only after the request returns normally, so the log shows either
    // that line or the error, not both.
    try {
        request(AdManager::Require());
        if (done_line) e.log().info(done_line);
    } catch (const std::exception& error) {
        e.log().info(error.what());
    }
}

engine::GameObject& rig_element(std::vector<engine::Ref<engine::GameObject>>& rig, int index) {
    return engine::at(rig, index, "gameManager_Player_With_Controller").get();
}

}  // namespace

// Clears the pointer only while it still names this object, so a manager that has since taken over
// keeps its place. on_destroy makes the same check, and whichever runs second finds nothing to do.
GameManager::~GameManager() {
    if (Instance == this) Instance = nullptr;
}

// ------------------------------------------------------------------ life

void GameManager::awake() {
    // Weapons and the weapon inventory look the manager up on their own first frame.
    Instance = this;
    // The helicopter chosen here stays for the whole scene, even after the
    // tutorial's end writes "Tatorial".
    if (engine().store().get_int(Keys::Tatorial) == 1) {
        // The helicopter and the camera target are chosen as a pair, so that the camera follows
        // the machine the player will fly.
        gameManager_Helicopter = gameHelicopter;
        FollowTargetCamera->target = gameHelitarget;
    } else {
        gameManager_Helicopter = tutorial_Helicopter;
        FollowTargetCamera->target = tutHelitarget;
    }
}

// Runs after awake, which has already read the same flag: 1 means the tutorial is finished, and
// any other value starts it.
void GameManager::start() {
    auto& store = engine().store();
    if (store.get_int(Keys::Tatorial) == 1) {
        NormalStart();
        start_coroutine(Applovin_Show_Intertial_Wait());
    } else {
        TutorialStart();
    }
    UpdateCoins();
    // The tank unlock is kept in the store, so its trigger has to be tagged again each time the
    // scene starts.
    if (store.get_int(Keys::rewardtank) == 1) handeltrigertank->set_tag("HandleTrigger");
    ask_ads(engine(), "Applovin_Hide_MainMenu_Banner_Ad", [](AdManager& a) { a.Applovin_Hide_MainMenu_Banner_Ad(); });
    ask_ads(engine(), "Applovin_Show_GamePlay_Banner_Ad", [](AdManager& a) { a.Applovin_Show_GamePlay_Banner_Ad(); });
}

void GameManager::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

// Saved positions share their index with the vehicle list, so gameManager_Vehicals_Pos needs a
// slot for every vehicle. GameManger_Rest_Vehicals reads them back by the same index.
void GameManager::NormalStart() {
    // Where the vehicles stand now is where a reset puts them back.
    for (std::size_t i = 0; i < gameManager_Vehicals_Original_Position.size(); ++i)
        engine::at(gameManager_Vehicals_Pos, static_cast<long long>(i), "gameManager_Vehicals_Pos") =
            gameManager_Vehicals_Original_Position[i]->position();
    cartot->set_active(true);
    isTot = false;
}

void GameManager::TutorialStart() {
    engine::GameObject& player = rig_element(gameManager_Player_With_Controller, kPlayer);
    player.set_pose(posPlayer->position(), posPlayer->rotation());
    // Vehicle 1 is the one the tutorial uses; it takes the position of posCar but keeps its own
    // rotation.
    engine::at(gameManager_Vehicals_Original_Position, 1, "gameManager_Vehicals_Original_Position")
        ->set_position(posCar->position());
    isTot = true;
}

// ------------------------------------------------------------------ player rig and helicopter

void GameManager::GameManager_Enable_Disable_Player_With_Controller(bool enable) {
    // Switches the whole rig, follow camera included, whereas
    // GameManager_Enable_Disable_Player_Controller touches only the controller object.
    for (auto& element : gameManager_Player_With_Controller) element->set_active(enable);
}

void GameManager::GameManager_Enable_Disable_Player_Controller(bool enable) {
    gameManager_Player_Controller->set_active(enable);
}

void GameManager::GameManager_Get_In_Helicopter() {
    if (engine().store().get_int(Keys::Tatorial) == 0) {
        // The tutorial ends with this flight.
        Fade->set_active(true);
        engine().log().info("corotnestarted");
        // The two routines share the Fade object: it is on at once, off after 3 seconds, on again
        // at 12 with the loading panel, and at 14 seconds the menu loads.
        start_coroutine(Load());
        start_coroutine(fade());
    }
    // The rig holds the follow camera, so switching it off leaves the view to the helicopter
    // camera enabled below.
    GameManager_Enable_Disable_Player_With_Controller(false);
    gameManager_Helicopter->start_engine();
    gameManager_Helicopter_Controller->set_active(true);
    gameManager_Helicopter_Cam->set_active(true);
}

void GameManager::GameManager_Get_Out_Helicopter() {
    pkg::HelicopterController& heli = gameManager_Helicopter.get();
    heli.player_inside = false;
    GameManager_Enable_Disable_Player_With_Controller(true);
    // At the exit point when that ground is free; beside a wall, the other side or behind.
    engine::GameObject& player = rig_element(gameManager_Player_With_Controller, kPlayer);
    const engine::Vec3 exit = heli.exit_point->position();
    // The exit point is turned into the helicopter's own space, the form in which free_exit_spot
    // is given the door. When it returns no spot, the player is put at the exit point itself.
    const engine::Vec3 door = heli.game_object().inverse_transform_point(exit);
    player.set_position(pkg::free_exit_spot(heli.game_object(), player, door).value_or(exit));
    gameManager_Helicopter_Controller->set_active(false);
    gameManager_Helicopter_Cam->set_active(false);
    heli.stop_engine();
}

// Starts only the 14-second run to the menu; boarding and the opening fade belong to
// GameManager_Get_In_Helicopter.
void GameManager::TotGetinHelecoptor() { start_coroutine(Load()); }

// ------------------------------------------------------------------ screens

void GameManager::GameManager_Pause_Btn() {
    gameManager_UI_Pause_Screen->set_active(true);
    // Coroutine waits count scaled time, so a pause also holds pending ones such as Load or the
    // wasted screen.
    engine().time().set_time_scale(0.0f);
    ask_ads(engine(), "Applovin_Show_Intertial_Ad", [](AdManager& a) { a.Applovin_Show_Intertial_Ad(); });
    ask_ads(engine(), "Applovin_Show_MREC_Ad", [](AdManager& a) { a.Applovin_Show_MREC_Ad(); });
}

void GameManager::GameManager_Resume_Btn() {
    engine().time().set_time_scale(1.0f);
    gameManager_UI_Pause_Screen->set_active(false);
    ask_ads(engine(), "Applovin_Hide_MREC_Ad", [](AdManager& a) { a.Applovin_Hide_MREC_Ad(); });
}

void GameManager::LeaveScene(const char* scene_name) {
    // A scene never starts paused.
    engine().time().set_time_scale(1.0f);
    // The driving flags are static and outlive the scene, so a brake or shift still held now would
    // carry over into the next one.
    GameControl::Restart();
    engine().load_scene(scene_name);
    ask_ads(engine(), "Applovin_Hide_MREC_Ad", [](AdManager& a) { a.Applovin_Hide_MREC_Ad(); });
}

void GameManager::GameManager_Restart_Btn() { LeaveScene("Gameplay"); }

void GameManager::GameManager_Home_Btn() { LeaveScene("Menu"); }

// Elements 0 and 2, the player and the follow camera, stay active while the controls and elements
// 1 and 3 go off. The wasted screen follows 3 seconds later through wait().
void GameManager::GameManger_Player_Die() {
    gameManager_Player_Controller->set_active(false);
    rig_element(gameManager_Player_With_Controller, 1).set_active(false);
    rig_element(gameManager_Player_With_Controller, 3).set_active(false);
    auto* camera = rig_element(gameManager_Player_With_Controller, kFollowCam).get_component<pkg::FollowCamera>();
    if (!camera) throw engine::MissingReference("no follow camera on element 2 of gameManager_Player_With_Controller");
    // Only the height of the offset changes; the other two components keep their values.
    camera->target_offset.y = 0.6f;
    start_coroutine(wait());
}

// Restores position and stops motion, but leaves each vehicle's rotation as it is. A vehicle
// without a Rigidbody is only moved.
void GameManager::GameManger_Rest_Vehicals() {
    for (std::size_t i = 0; i < gameManager_Vehicals_Original_Position.size(); ++i) {
        engine::GameObject& vehicle = gameManager_Vehicals_Original_Position[i].get();
        vehicle.set_position(
            engine::at(gameManager_Vehicals_Pos, static_cast<long long>(i), "gameManager_Vehicals_Pos"));
        // Put back at rest: a vehicle that was still moving (one falling
        // from the edge at hundreds of metres a second) would otherwise go
        // straight on through the ground from its start.
        if (auto* body = vehicle.get_component<engine::Rigidbody>()) {
            body->velocity = engine::Vec3(0.0f);
            body->angular_velocity = engine::Vec3(0.0f);
        }
    }
}

void GameManager::EmojiPlay() { start_coroutine(EnableRandomSmileEmoji()); }

// isOn is cleared 2 seconds after the call; each call starts its own countdown, so the earliest
// one clears it first.
void GameManager::intrigger() { start_coroutine(waitbool()); }

// ------------------------------------------------------------------ ads

void GameManager::Applovin_Show_Intertial_Ad() { start_coroutine(Applovin_Show_Intertial_Wait()); }

// The banners follow the scenes through the facade; these buttons ask for nothing.
void GameManager::Applovin_Show_Banner_Ad() {}
void GameManager::Applovin_Hide_Banner_Ad() {}

void GameManager::Applovin_Show_MREC_Ad() {
    forward_to_ads(
        engine(), [](AdManager& a) { a.Applovin_Show_MREC_Ad(); }, "show");
}

void GameManager::Applovin_Hide_MREC_Ad() {
    forward_to_ads(
        engine(), [](AdManager& a) { a.Applovin_Hide_MREC_Ad(); }, "hide");
}

void GameManager::Applovin_Show_AppOpen_Ad() {
    forward_to_ads(engine(), [](AdManager& a) { a.Applovin_Show_AppOpen_Ad(); });
}

void GameManager::Applovin_Show_Rewarded_Ad(std::function<void()> action) {
    // Capturing by reference works because forward_to_ads runs the lambda before it returns;
    // action is moved on to the facade, not copied.
    forward_to_ads(engine(), [&](AdManager& a) { a.Applovin_Show_Rewarded_Ad(std::move(action)); });
}

// ------------------------------------------------------------------ timed routines

engine::Routine GameManager::wait() {
    co_await engine::wait_seconds(3.0);
    gameManager_UI_Wasted_Screen->set_active(true);
    ask_ads(engine(), "Applovin_Show_Intertial_Ad", [](AdManager& a) { a.Applovin_Show_Intertial_Ad(); });
    ask_ads(engine(), "Applovin_Show_MREC_Ad", [](AdManager& a) { a.Applovin_Show_MREC_Ad(); });
}

engine::Routine GameManager::Load() {
    co_await engine::wait_seconds(12.0);
    Fade->set_active(true);
    LoadingPanal->set_active(true);
    co_await engine::wait_seconds(2.0);
    // Both flags are stored before the menu is loaded, so the menu and the next gameplay scene
    // already find the tutorial finished.
    engine().store().set_int(Keys::Tatorial, 1);
    engine().store().set_int(Keys::MainMenuTot, 1);
    engine().load_scene("Menu");
}

engine::Routine GameManager::fade() {
    co_await engine::wait_seconds(3.0);
    Fade->set_active(false);
}

engine::Routine GameManager::waitbool() {
    co_await engine::wait_seconds(2.0);
    isOn = false;
}

engine::Routine GameManager::Applovin_Show_Intertial_Wait() {
    co_await engine::wait_seconds(0.5);
    AdWAitPanel->set_active(true);
    co_await engine::wait_seconds(1.0);
    ask_ads(engine(), "Applovin_Show_Intertial_Ad", [](AdManager& a) { a.Applovin_Show_Intertial_Ad(); });
    co_await engine::wait_seconds(0.5);
    AdWAitPanel->set_active(false);
}

engine::Routine GameManager::EnableRandomSmileEmoji() {
    // The upper bound is left out of the draw, so five emojis give an index from 0 to 4. The list
    // must hold at least one.
    const int index = engine().random().range(0, static_cast<int>(ary_smilieEmojies.size()));
    // Held by value: the same emoji goes off again, whatever happens to the list meanwhile.
    engine::Ref<engine::GameObject> emoji = engine::at(ary_smilieEmojies, index, "ary_smilieEmojies");
    emoji->set_active(true);
    co_await engine::wait_seconds(2.0);
    emoji->set_active(false);
}

// ------------------------------------------------------------------ coin wallet

void GameManager::ShowMoney() { gameManager_MoneyAmount_Txt->text = std::to_string(gameManager_MoneyAmount); }

// Adds to the balance in memory and then stores the result, whereas AdCoins starts from the stored
// value. The two agree as long as UpdateCoins has run since the store last changed.
void GameManager::GameManager_Add_Money(int amount) {
    gameManager_MoneyAmount = clamp_sum(std::int64_t{gameManager_MoneyAmount} + amount);
    ShowMoney();
    engine().store().set_int(Keys::TotalMoney, gameManager_MoneyAmount);
}

void GameManager::AddMoney(int amount) { AdCoins(amount); }

// Works on the store first and then refreshes the field and the text from it: 500 stored plus 200
// is saved as 700, and UpdateCoins shows 700.
void GameManager::AdCoins(int CoinsToAd) {
    auto& store = engine().store();
    store.set_int(Keys::TotalMoney, clamp_sum(std::int64_t{store.get_int(Keys::TotalMoney)} + CoinsToAd));
    UpdateCoins();
}

// The balance is not compared with the amount here: 100 less 150 is stored as -50. Callers that
// must not overspend check first, as Deduct_Money does.
void GameManager::DeductCoins(int CoinstoDeduct) {
    auto& store = engine().store();
    store.set_int(Keys::TotalMoney, clamp_sum(std::int64_t{store.get_int(Keys::TotalMoney)} - CoinstoDeduct));
    UpdateCoins();
}

// Anything that writes TotalMoney directly must call this afterwards, or the shown balance and the
// price check in Deduct_Money use the old value.
void GameManager::UpdateCoins() {
    gameManager_MoneyAmount = engine().store().get_int(Keys::TotalMoney);
    ShowMoney();
}

// Buys the tank for coins. A balance of 300 against a price of 500 only opens the not-enough-money
// panel, while exactly 500 is enough and leaves 0. The rewarded unlock button is hidden in both
// cases.
void GameManager::Deduct_Money(int amount) {
    // The control is looked up when the lambda is called, and a missing one raises an error
    // instead of being skipped.
    auto unlock_button = []() -> engine::GameObject& {
        if (!GameControl::manager) throw engine::MissingReference("GameControl.manager is not set");
        return GameControl::manager->RewardedgetInVehicle.get();
    };
    if (gameManager_MoneyAmount < amount) {
        NotEnoughMoneyPanal->set_active(true);
        unlock_button().set_active(false);
        return;
    }
    // Done before anything is stored, so an error from a missing GameControl leaves both the
    // unlock and the coins untouched.
    unlock_button().set_active(false);
    engine().store().set_int(Keys::rewardtank, 1);
    // Makes the trigger usable in the current scene; in later ones start sets the tag from the
    // stored flag.
    handeltrigertank->set_tag("HandleTrigger");
    DeductCoins(amount);
}

}  // namespace game
