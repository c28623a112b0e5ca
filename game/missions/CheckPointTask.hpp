#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Physics.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Ui.hpp"

namespace game {

// A timed checkpoint drive, on the mission's start volume. Walking or driving
// into the volume offers the mission; Yes fades the screen, puts the player
// beside the mission vehicle and into it, and starts the clock. The mission
// vehicle's trigger handler (`OnTriggerCheckpoints`) ends it: the finish with
// time left succeeds, a limit or the clock running out fails. Either way the
// player is taken out, put at the return point and the vehicles are reset.
//
//   Idle -> Offered (start volume) -> Placing (Yes: `Out`, then `wait`)
//        -> Running (clock) -> Succeeded / Failed (`Missioncomfail`) -> Idle
//
// Only a mission under way (`isOnce`) can end, with one exception: the finish
// reached after the clock ran out (the car rolling on) runs the wrap-up, the
// interstitial and the medium rectangle a second time, with no success shown.
// A finish or limit crossed before the mission was started, or a limit after
// it ended, changes nothing.
class CheckPointTask : public engine::Behaviour {
public:
    CheckPointTask() = default;
    CheckPointTask(const CheckPointTask&) = default;

    engine::Ref<engine::GameObject> PosPlayer{"PosPlayer"};
    engine::Ref<engine::GameObject> PosCar{"PosCar"};
    engine::Ref<engine::GameObject> Fade{"Fade"};
    engine::Ref<engine::GameObject> TimePanal{"TimePanal"};
    engine::Ref<engine::GameObject> ReturnPosPlayer{"ReturnPosPlayer"};
    engine::Ref<engine::GameObject> ReturnCarPos{"ReturnCarPos"};
    // The holder of the course (checkpoints, finish, limits, cash).
    engine::Ref<engine::GameObject> Tasks{"Tasks"};
    engine::Ref<engine::GameObject> MissionPanal{"MissionPanal"};
    engine::Ref<engine::GameObject> MissionCompletePanal{"MissionCompletePanal"};
    engine::Ref<engine::GameObject> MissionFailPanal{"MissionFailPanal"};
    engine::Ref<engine::GameObject> GetoutBtn{"GetoutBtn"};
    // Index of the mission vehicle in GameManager::gameManager_Vehicals_Original_Position.
    int number = 0;
    // True from Yes until the mission ends; the clock runs only while it is.
    bool isOnce = false;
    engine::Ref<engine::Text> timerText{"timerText"};
    float totalTime = 120.0f;
    float currentTime = 0.0f;

    void on_trigger_enter(engine::Collider& other) override;
    // The clock.
    void update() override;
    // The start volume is somewhere to go while no mission is offered or
    // under way: the HUD points to every mission's start. The course's own
    // checkpoints take over once it is on.
    void read_out(std::vector<engine::Readout>& out) const override;

    // The prompt's Yes, wired at each offer.
    void StartGame();
    // The prompt's No: the course stays on.
    void cancle();
    void GameOver();
    void GameComplete();
    // The result panels' close buttons.
    void hideMissionPanal();
    // Runs the placement (and through it the boarding) again.
    void getout();
    // Runs the boarding alone.
    void sitincar();
    void TimeStart();

    // Placement: fade, out of any vehicle, player and vehicle on their marks.
    engine::Routine Out();
    // Boarding, then the clock.
    engine::Routine wait();
    // Wrap-up after success or failure.
    engine::Routine Missioncomfail();

    // "{0:00}:{1:00}" of whole minutes and seconds of `seconds`, as the clock shows it.
    static std::string FormatClock(float seconds);

private:
    void Offer();
    void StartIntertialWait();

    // From Yes until this attempt's wrap-up is over.
    bool attempted_ = false;
};

}  // namespace game
