#include "game/missions/CheckPointTask.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/core/GameControl.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"
#include "game/missions/ButtonHandler.hpp"

namespace game {

namespace {

GameManager& Manager() { return engine::require(GameManager::Instance, "GameManager.Instance"); }
GameControl& Control() { return engine::require(GameControl::manager, "GameControl.manager"); }

engine::GameObject& PlayerCharacter(GameManager& gm) {
    return engine::at(gm.gameManager_Player_With_Controller, 0, "gameManager_Player_With_Controller").get();
}

engine::GameObject& MissionVehicle(GameManager& gm, int number) {
    return engine::at(gm.gameManager_Vehicals_Original_Position, number, "gameManager_Vehicals_Original_Position")
        .get();
}

// At least two digits, as the "00" pattern writes them; a negative value keeps its sign in front.
std::string TwoDigits(int v) {
    const int a = std::abs(v);
    std::string s = a < 10 ? "0" + std::to_string(a) : std::to_string(a);
    return v < 0 ? "-" + s : s;
}

}  // namespace

std::string CheckPointTask::FormatClock(float seconds) {
    const int minutes = static_cast<int>(std::floor(seconds / 60.0f));
    const int secs = static_cast<int>(std::floor(std::fmod(seconds, 60.0f)));
    return TwoDigits(minutes) + ":" + TwoDigits(secs);
}

// ------------------------------------------------------------------ offer

void CheckPointTask::on_trigger_enter(engine::Collider& other) {
    const engine::GameObject& o = other.game_object();
    if (o.compare_tag("Player")) {
        // On foot the crosshair would sit over the prompt.
        Control().enableCorshire(false);
        Offer();
    }
    if (o.compare_tag("Vehicle")) Offer();
}

void CheckPointTask::Offer() {
    MissionPanal->set_active(true);
    // One prompt serves every mission: Yes starts the one reached last. The
    // scene's own listeners on the button stay.
    engine::Button& yes = engine::require(ButtonHandler::instance, "ButtonHandler.instance").btn_yes.get();
    yes.on_click.remove_all_listeners();
    yes.on_click.add_listener([task = engine::Ref<CheckPointTask>(this)] { task->StartGame(); });
    Tasks->set_active(true);
}

void CheckPointTask::StartGame() {
    GetoutBtn->set_active(false);
    start_coroutine(Out());
    isOnce = true;
    attempted_ = true;
    StartIntertialWait();
}

void CheckPointTask::cancle() {
    MissionPanal->set_active(false);
    Control().enableCorshire(false);
}

void CheckPointTask::StartIntertialWait() {
    GameManager& gm = Manager();
    gm.start_coroutine(gm.Applovin_Show_Intertial_Wait());
}

// ------------------------------------------------------------------ placement and boarding

engine::Routine CheckPointTask::Out() {
    MissionPanal->set_active(false);
    Fade->set_active(true);
    Control().GetOutVehicle();
    co_await engine::wait_seconds(3.0);

    Control().enableCorshire(false);
    currentTime = totalTime;
    GameManager& gm = Manager();
    PlayerCharacter(gm).set_pose(PosPlayer->position(), PosPlayer->rotation());
    engine::GameObject& vehicle = MissionVehicle(gm, number);
    vehicle.set_pose(PosCar->position(), PosCar->rotation());
    // Put on its mark, the vehicle stands there: whatever speed it had is gone.
    if (auto* body = vehicle.get_component<engine::Rigidbody>()) {
        body->velocity = engine::Vec3(0.0f);
        body->angular_velocity = engine::Vec3(0.0f);
    }
    start_coroutine(wait());
}

engine::Routine CheckPointTask::wait() {
    co_await engine::wait_seconds(1.1);
    Control().GetInVehicle();
    co_await engine::wait_seconds(4.0);
    Fade->set_active(false);
    TimePanal->set_active(true);
    Manager().isRunning = true;
    currentTime = totalTime;
}

void CheckPointTask::getout() { start_coroutine(Out()); }

void CheckPointTask::sitincar() { start_coroutine(wait()); }

void CheckPointTask::TimeStart() { currentTime = totalTime; }

// ------------------------------------------------------------------ the clock

void CheckPointTask::read_out(std::vector<engine::Readout>& out) const {
    // Missions open once the tutorial is done.
    if (engine().store().get_int(Keys::Tatorial) != 1) return;
    // The prompt, the clock, the fade and the result panels are shared by
    // every mission: while one shows, a mission is offered or under way.
    auto on = [](const engine::Ref<engine::GameObject>& r) {
        const engine::GameObject* o = r.try_get();
        return o && o->active_self();
    };
    if (on(Tasks) || on(MissionPanal) || on(TimePanal) || on(Fade) || on(MissionCompletePanal) || on(MissionFailPanal))
        return;
    out.push_back({"objective", 1.0f});
}

void CheckPointTask::update() {
    if (currentTime == 0.0f || !isOnce || !Manager().isRunning) return;
    currentTime -= engine().time().delta_time();
    timerText->text = FormatClock(currentTime);
    if (currentTime <= 0.0f) {
        GameOver();
        engine().log().info("game over");
        if (currentTime == 0.0f) TimePanal->set_active(false);
    }
    if (currentTime <= 10.0f) timerText->color = engine::Color::red();
}

// ------------------------------------------------------------------ the end

void CheckPointTask::GameOver() {
    if (!isOnce) return;  // not under way: nothing to fail
    GameManager& gm = Manager();
    gm.isRunning = false;
    MissionFailPanal->set_active(true);
    TimePanal->set_active(false);
    Fade->set_active(true);
    isOnce = false;
    start_coroutine(Missioncomfail());
    StartIntertialWait();
    gm.Applovin_Show_MREC_Ad();
}

void CheckPointTask::GameComplete() {
    // A finish reached after the clock has failed this attempt (the car
    // rolling on through the wrap-up) shows no success but runs the wrap-up,
    // the interstitial and the medium rectangle again. A finish with no
    // attempt (the course left on after No), or after a limit failed it,
    // changes nothing.
    const bool clock_failed = attempted_ && currentTime <= 0.0f;
    if (!isOnce && !clock_failed) return;
    GameManager& gm = Manager();
    if (currentTime > 0.0f) {
        gm.isRunning = false;
        MissionCompletePanal->set_active(true);
        TimePanal->set_active(false);
        Fade->set_active(true);
        engine().log().info("GameComplete");
    }
    isOnce = false;
    start_coroutine(Missioncomfail());
    StartIntertialWait();
    gm.Applovin_Show_MREC_Ad();
}

engine::Routine CheckPointTask::Missioncomfail() {
    co_await engine::wait_seconds(0.1);
    Control().GetOutVehicle();
    co_await engine::wait_seconds(4.0);

    Control().enableCorshire(false);
    GetoutBtn->set_active(true);
    Fade->set_active(false);
    GameManager& gm = Manager();
    PlayerCharacter(gm).set_position(ReturnPosPlayer->position());
    engine::GameObject& vehicle = MissionVehicle(gm, number);
    vehicle.set_position(ReturnCarPos->position());
    vehicle.set_rotation(ReturnCarPos->rotation());
    Tasks->set_active(false);
    attempted_ = false;
    // Every vehicle, this one included, back to its start position; the
    // rotation given above stays.
    gm.GameManger_Rest_Vehicals();
}

void CheckPointTask::hideMissionPanal() {
    MissionFailPanal->set_active(false);
    MissionCompletePanal->set_active(false);
    Manager().Applovin_Hide_MREC_Ad();
}

}  // namespace game
