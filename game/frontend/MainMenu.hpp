#pragma once

#include <cstdint>
#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Ui.hpp"

namespace game {

// The main menu: the coin display and coin operations, the character shop
// (browse, buy with coins, unlock or earn coins by a rewarded ad, confirm and
// play), the Play panel switch, the master volume, the quality buttons'
// colours and the exit. The shop's methods say "Gun" but work on characters.
//
// The scene opens with character 0 shown and highlighted, the left arrow
// hidden, the confirm button shown, and the buy button and price panel hidden:
// start-up touches none of them.
class MainMenu : public engine::Behaviour {
public:
    // ---- coins
    engine::Ref<engine::Text> mainMenu_Total_Money{"mainMenu_Total_Money"};
    std::int32_t mainMenu_MoneyAmount = 0;  // "Total Money" as last read; the price test reads this copy

    // ---- the shop, every list in shop order and as long as `charactor`
    std::vector<engine::Ref<engine::GameObject>> charactor;
    std::vector<engine::Ref<engine::GameObject>> SelectedCharacterImage;
    std::vector<int> charactorPrice;
    std::vector<int> Health;
    std::vector<int> Power;
    std::vector<int> Speed;
    std::vector<int> Bounty;
    engine::Ref<engine::Slider> Health_Slider{"Health_Slider"};
    engine::Ref<engine::Slider> Power_Slider{"Power_Slider"};
    engine::Ref<engine::Slider> Speed_Slider{"Speed_Slider"};
    engine::Ref<engine::Slider> Bounty_Slider{"Bounty_Slider"};
    int Selectedcharactor = 0;  // the character shown
    engine::Ref<engine::GameObject> LeftBtn{"LeftBtn"};
    engine::Ref<engine::GameObject> RightBtn{"RightBtn"};
    engine::Ref<engine::GameObject> SelectBtn{"SelectBtn"};
    engine::Ref<engine::GameObject> BuyBtn{"BuyBtn"};
    engine::Ref<engine::Text> PriceText{"PriceText"};  // its parent is the price panel
    engine::Ref<engine::GameObject> InsufficentCoinsPopup{"InsufficentCoinsPopup"};
    engine::Ref<engine::GameObject> Player{"Player"};
    engine::Ref<engine::GameObject> RewardHasBeenGranted{"RewardHasBeenGranted"};

    // ---- play, settings and exit
    engine::Ref<engine::GameObject> mainmenupanal{"mainmenupanal"};
    engine::Ref<engine::GameObject> charactorselection{"charactorselection"};
    engine::Ref<engine::Slider> mainMenu_Settings_Volume{"mainMenu_Settings_Volume"};
    // Shown once the consent choice has been reset; optional.
    engine::Ref<engine::GameObject> mainMenu_Privacy_Note{"mainMenu_Privacy_Note"};
    std::vector<engine::Ref<engine::Button>> mainMenu_Quality_Btns;
    engine::Color mainMenu_Selected_Color{0.2f, 0.8f, 0.2f, 1.0f};
    engine::Color mainMenu_UnSelected_Color{1.0f, 1.0f, 1.0f, 1.0f};

    void start() override;

    void Left_Right(bool right);
    void SelectCharacter(int num);
    void BuyGun();
    void rewardCharactor();
    void rewardMoney();
    // Where a reward paid after this menu has gone shows: the screen that is up.
    static void ShowRewardElsewhere();
    void SelectGun();
    void StartGame();
    void initalizeGuns();
    void updateGuns();
    void ChangeSliderValue();

    void UpdateCoins();
    void DeductCoins(int CoinstoDeduct);
    void Deduct_Money(int amount);
    void AdCoins(int CoinsToAd);
    void AddMoney(int amount);
    void rewardforUnlockCharacter();

    // 5 seconds of scaled time, then the gameplay scene.
    engine::Routine Load();

    void MainMenu_Play_Btn();
    void MainMenu_Volume_Btn(engine::Slider& Sli);
    void MainMenu_Quality_Btn(int index);
    void MainMenu_Exit_Yes_Btn();
    // Settings' Privacy control: forgets the player's consent choice, in the
    // consent service and in "concent", so the consent questions come again on
    // the next launch; shows `mainMenu_Privacy_Note` to say so.
    void MainMenu_Privacy_Btn();

private:
    void ShowCoins();
};

}  // namespace game
