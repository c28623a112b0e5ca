#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Ui.hpp"
#include "packages/helicopter/HelicopterController.hpp"
#include "packages/helicopter/HelicopterFollowCamera.hpp"

namespace game {

class WeaponHandler;  // game/combat/WeaponHandler.hpp
class Tank;           // the tank's crush volume and gun

// The gameplay scene's one manager: decides at scene start between the
// first-run tutorial and normal play, holds the player rig, the helicopter,
// the tank, the vehicles and the screens, and offers pause, resume, restart,
// home, the player's death, helicopter entry and exit, the vehicle reset, the
// smile emojis, thin ad calls and the coin wallet. Everything else in the
// scene reaches it through `GameManager::Instance`.
//
// The player rig (`gameManager_Player_With_Controller`): element 0 is the
// player character, element 2 carries the on-foot follow camera, elements 1
// and 3 go off at death. The scene gives it at least four elements.
class GameManager : public engine::Behaviour {
public:
    ~GameManager() override;

    std::string carname;
    // Set in awake(), so it exists before any behaviour's first frame; cleared when this manager goes.
    static GameManager* Instance;
    int reqGun = 0;
    engine::Ref<engine::GameObject> GunSelectPanel{"GunSelectPanel"};
    engine::Ref<engine::Image> GunSelectPanelsprite{"GunSelectPanelsprite"};
    engine::Ref<engine::GameObject> NotEnoughMoneyPanal{"NotEnoughMoneyPanal"};
    std::vector<engine::Ref<engine::GameObject>> GunTriggers;
    std::vector<engine::Ref<engine::GameObject>> gameManager_Player_With_Controller;
    engine::Ref<engine::GameObject> gameManager_Player_Controller{"gameManager_Player_Controller"};
    engine::Ref<engine::GameObject> handeltrigertank{"handeltrigertank"};
    engine::Ref<engine::GameObject> LoadingPanal{"LoadingPanal"};
    engine::Ref<engine::GameObject> AdWAitPanel{"AdWAitPanel"};
    engine::Ref<engine::GameObject> RewardHasBennGranted{"RewardHasBennGranted"};
    engine::Ref<pkg::HelicopterController> gameManager_Helicopter{"gameManager_Helicopter"};
    engine::Ref<Tank> gameManager_Tank{"gameManager_Tank"};
    engine::Ref<engine::GameObject> gameManager_Helicopter_Controller{"gameManager_Helicopter_Controller"};
    engine::Ref<engine::GameObject> gameManager_Helicopter_Cam{"gameManager_Helicopter_Cam"};
    engine::Ref<WeaponHandler> gameManager_Weapon_Handler{"gameManager_Weapon_Handler"};
    engine::Ref<engine::GameObject> gameManager_UI_Pause_Screen{"gameManager_UI_Pause_Screen"};
    engine::Ref<engine::GameObject> gameManager_UI_Wasted_Screen{"gameManager_UI_Wasted_Screen"};
    std::vector<engine::Ref<engine::GameObject>> gameManager_Vehicals_Original_Position;
    std::vector<glm::vec3> gameManager_Vehicals_Pos;
    engine::Ref<engine::GameObject> posPlayer{"posPlayer"};
    engine::Ref<engine::GameObject> posCar{"posCar"};
    engine::Ref<engine::GameObject> cartot{"cartot"};
    engine::Ref<engine::GameObject> Fade{"Fade"};
    bool isTot = false;
    engine::Ref<pkg::HelicopterController> gameHelicopter{"gameHelicopter"};
    engine::Ref<pkg::HelicopterController> tutorial_Helicopter{"tutorial_Helicopter"};
    engine::Ref<engine::GameObject> tutHelitarget{"tutHelitarget"};
    engine::Ref<engine::GameObject> gameHelitarget{"gameHelitarget"};
    engine::Ref<pkg::HelicopterFollowCamera> FollowTargetCamera{"FollowTargetCamera"};
    std::vector<engine::Ref<engine::GameObject>> ary_smilieEmojies;
    bool isOn = false;
    bool isRunning = false;
    std::int32_t gameManager_MoneyAmount = 0;
    engine::Ref<engine::Text> gameManager_MoneyAmount_Txt{"gameManager_MoneyAmount_Txt"};

    void awake() override;
    void start() override;
    void on_destroy() override;

    void GameManager_Enable_Disable_Player_With_Controller(bool enable);
    void GameManager_Enable_Disable_Player_Controller(bool enable);
    void GameManager_Get_In_Helicopter();
    void GameManager_Get_Out_Helicopter();

    void GameManager_Pause_Btn();
    void GameManager_Resume_Btn();
    void GameManager_Restart_Btn();
    void GameManager_Home_Btn();

    // The player's death: controls and rig elements 1 and 3 off, the follow
    // camera lowered at once, the wasted screen 3 s of scaled time later.
    void GameManger_Player_Die();
    // Every listed vehicle back to its start position (rotation and velocity untouched).
    void GameManger_Rest_Vehicals();

    void TotGetinHelecoptor();
    void EmojiPlay();
    void intrigger();

    // Ads. Every call returns at once; a rewarded `action` runs later, only
    // once the player has earned the reward.
    void Applovin_Show_Intertial_Ad();
    void Applovin_Show_Banner_Ad();
    void Applovin_Hide_Banner_Ad();
    void Applovin_Show_MREC_Ad();
    void Applovin_Hide_MREC_Ad();
    void Applovin_Show_AppOpen_Ad();
    void Applovin_Show_Rewarded_Ad(std::function<void()> action);

    // Timed routines, in scaled time. Missions and triggers start
    // `Applovin_Show_Intertial_Wait` and `EnableRandomSmileEmoji` on the manager:
    //   GameManager::Instance->start_coroutine(GameManager::Instance->EnableRandomSmileEmoji());
    engine::Routine wait();
    engine::Routine Load();
    engine::Routine fade();
    engine::Routine waitbool();
    engine::Routine Applovin_Show_Intertial_Wait();
    engine::Routine EnableRandomSmileEmoji();

    // Coin wallet: "Total Money" is the truth, `gameManager_MoneyAmount` its
    // copy, equal to it after every operation returns.
    void GameManager_Add_Money(int amount);
    void AddMoney(int amount);
    void AdCoins(int CoinsToAd);
    void DeductCoins(int CoinstoDeduct);
    void UpdateCoins();
    // Buys the tank for `amount` coins; a balance equal to the price is enough.
    void Deduct_Money(int amount);

private:
    void NormalStart();
    void TutorialStart();
    void ShowMoney();
    void LeaveScene(const char* scene_name);
};

}  // namespace game
