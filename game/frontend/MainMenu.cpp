#include "game/frontend/MainMenu.hpp"

#include <limits>
#include <string>

#include "engine/Audio.hpp"
#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/BriskoAdManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/Keys.hpp"

namespace game {

namespace {

// "Total Money" is a 32-bit integer: a sum past its range stays at the edge
// instead of wrapping round to the other sign.
std::int32_t clamp_sum(std::int64_t sum) {
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

}  // namespace

void MainMenu::start() {
    auto& store = engine().store();
    if (store.get_int(Keys::GameFirstPlay) == 0) {
        store.set_float(Keys::GameVolume, 1.0f);
        store.set_int(Keys::GameFirstPlay, 1);
    }
    mainMenu_MoneyAmount = store.get_int(Keys::TotalMoney);
    ShowCoins();
    // Through the slider's own event, so the stored volume is applied as well.
    mainMenu_Settings_Volume->set_value(store.get_float(Keys::GameVolume));
    initalizeGuns();
    UpdateCoins();
}

// ---------------------------------------------------------------- coins

void MainMenu::ShowCoins() { mainMenu_Total_Money->text = std::to_string(mainMenu_MoneyAmount); }

void MainMenu::UpdateCoins() {
    mainMenu_MoneyAmount = engine().store().get_int(Keys::TotalMoney);
    ShowCoins();
}

void MainMenu::DeductCoins(int CoinstoDeduct) {
    auto& store = engine().store();
    store.set_int(Keys::TotalMoney, clamp_sum(std::int64_t{store.get_int(Keys::TotalMoney)} - CoinstoDeduct));
    UpdateCoins();
}

void MainMenu::Deduct_Money(int amount) { DeductCoins(amount); }

void MainMenu::AdCoins(int CoinsToAd) {
    auto& store = engine().store();
    store.set_int(Keys::TotalMoney, clamp_sum(std::int64_t{store.get_int(Keys::TotalMoney)} + CoinsToAd));
    UpdateCoins();
}

void MainMenu::AddMoney(int amount) {
    AdCoins(amount);
    RewardHasBeenGranted->set_active(true);
}

// ---------------------------------------------------------------- the shop

void MainMenu::initalizeGuns() {
    auto& store = engine().store();
    if (store.get_int(Keys::Currentcharactor(0)) == 0) store.set_int(Keys::Currentcharactor(0), 1);
    Selectedcharactor = 0;
    ChangeSliderValue();
}

void MainMenu::updateGuns() {
    const int i = Selectedcharactor;
    engine::GameObject& price_panel =
        engine::require(PriceText->game_object().parent(), "the price panel (the parent of PriceText)");
    if (engine().store().get_int(Keys::Currentcharactor(i)) == 1) {
        engine().log().info("QWE");
        SelectBtn->set_active(true);
        BuyBtn->set_active(false);
        price_panel.set_active(false);
    } else {
        const int price = engine::at(charactorPrice, i, "charactorPrice");
        engine().log().info("RTY");
        SelectBtn->set_active(false);
        BuyBtn->set_active(true);
        price_panel.set_active(true);
        PriceText->text = std::to_string(price);
    }
    ChangeSliderValue();
}

void MainMenu::ChangeSliderValue() {
    const int i = Selectedcharactor;
    Health_Slider->set_value(static_cast<float>(engine::at(Health, i, "Health")));
    Power_Slider->set_value(static_cast<float>(engine::at(Power, i, "Power")));
    Speed_Slider->set_value(static_cast<float>(engine::at(Speed, i, "Speed")));
    Bounty_Slider->set_value(static_cast<float>(engine::at(Bounty, i, "Bounty")));
    engine().log().info("SDfsd");
}

void MainMenu::Left_Right(bool right) {
    const int next = Selectedcharactor + (right ? 1 : -1);
    const int last = static_cast<int>(charactor.size()) - 1;
    // An arrow left showing at an end (after a direct pick, say) must not walk
    // off the list and leave no character shown.
    if (next < 0 || next > last) {
        engine().log().error("MainMenu: no character " + std::to_string(next) + " to browse to; " +
                             std::to_string(charactor.size()) + " in the shop");
        return;
    }
    engine::at(charactor, Selectedcharactor, "charactor")->set_active(false);
    Selectedcharactor = next;
    engine::at(charactor, next, "charactor")->set_active(true);
    if (next == 0) {
        LeftBtn->set_active(false);
    } else if (next == last) {
        RightBtn->set_active(false);
    } else {
        LeftBtn->set_active(true);
        RightBtn->set_active(true);
    }
    updateGuns();
}

void MainMenu::SelectCharacter(int num) {
    engine::at(charactor, num, "charactor");  // a bad index changes nothing
    Selectedcharactor = num;
    for (std::size_t i = 0; i < charactor.size(); ++i) {
        const bool on = static_cast<int>(i) == num;
        charactor[i]->set_active(on);
        engine::at(SelectedCharacterImage, static_cast<long long>(i), "SelectedCharacterImage")->set_active(on);
    }
    updateGuns();
}

void MainMenu::BuyGun() {
    const int i = Selectedcharactor;
    const int price = engine::at(charactorPrice, i, "charactorPrice");
    if (mainMenu_MoneyAmount < price) {
        Player->set_active(false);
        InsufficentCoinsPopup->set_active(true);
        return;
    }
    engine().store().set_int(Keys::Currentcharactor(i), 1);
    updateGuns();
    DeductCoins(price);
    engine().log().info("buybtn");
}

// The reward arrives after the ad has closed, possibly once this menu is
// gone (a character confirmed just before, the gameplay scene loaded during
// the ad). What the player earned goes to the store whatever screen is up;
// the menu, if it is still there, then shows it.
void MainMenu::rewardCharactor() {
    AdManager::Require().Applovin_Show_Rewarded_Ad(
        [e = &engine(), menu = engine::Ref<MainMenu>(this), shown = Selectedcharactor] {
            // The menu unlocks the character it shows when the reward arrives;
            // without it, the one shown when the ad was asked for.
            if (MainMenu* m = menu.try_get()) {
                m->rewardforUnlockCharacter();
                return;
            }
            e->store().set_int(Keys::Currentcharactor(shown), 1);
            ShowRewardElsewhere();
        });
}

void MainMenu::rewardMoney() {
    AdManager::Require().Applovin_Show_Rewarded_Ad([e = &engine(), menu = engine::Ref<MainMenu>(this)] {
        if (MainMenu* m = menu.try_get()) {
            m->AddMoney(1000);
            return;
        }
        auto& store = e->store();
        store.set_int(Keys::TotalMoney, clamp_sum(std::int64_t{store.get_int(Keys::TotalMoney)} + 1000));
        ShowRewardElsewhere();
    });
}

void MainMenu::ShowRewardElsewhere() {
    // The gameplay scene has a reward popup of its own.
    if (GameManager* gm = GameManager::Instance)
        if (auto* popup = gm->RewardHasBennGranted.try_get()) popup->set_active(true);
}

void MainMenu::rewardforUnlockCharacter() {
    engine().store().set_int(Keys::Currentcharactor(Selectedcharactor), 1);
    updateGuns();
    RewardHasBeenGranted->set_active(true);
}

void MainMenu::SelectGun() {
    engine().store().set_int(Keys::Selectedcharactor, Selectedcharactor);
    start_coroutine(Load());
}

void MainMenu::StartGame() { SelectGun(); }

engine::Routine MainMenu::Load() {
    co_await engine::wait_seconds(5.0);
    engine().load_scene("Gameplay");
}

// ---------------------------------------------------------------- play, settings, exit

void MainMenu::MainMenu_Play_Btn() {
    mainmenupanal->set_active(false);
    charactorselection->set_active(true);
}

void MainMenu::MainMenu_Privacy_Btn() {
    // The stored flag is what the next launch asks; the service's own state is
    // reset too, so its form is shown again rather than answered from memory.
    // Without an ad stack there is only the flag to forget.
    try {
        if (auto* manager = dynamic_cast<BriskoAdManager*>(AdManager::Require().BriskoAdManager.try_get()))
            manager->ResetConsentInformation();
    } catch (const std::exception& e) {
        engine().log().error(std::string("MainMenu_Privacy_Btn: ") + e.what());
    }
    engine().store().set_int(Keys::concent, 0);
    if (auto* note = mainMenu_Privacy_Note.try_get()) note->set_active(true);
}

void MainMenu::MainMenu_Volume_Btn(engine::Slider& Sli) {
    engine().audio_listener().volume = Sli.value();
    engine().store().set_float(Keys::GameVolume, Sli.value());
}

void MainMenu::MainMenu_Quality_Btn(int index) {
    for (std::size_t i = 0; i < mainMenu_Quality_Btns.size(); ++i) {
        auto* image = mainMenu_Quality_Btns[i]->game_object().get_component<engine::Image>();
        if (!image) throw engine::MissingReference("quality button " + std::to_string(i) + " has no image");
        image->color = static_cast<int>(i) == index ? mainMenu_Selected_Color : mainMenu_UnSelected_Color;
    }
}

void MainMenu::MainMenu_Exit_Yes_Btn() { engine().device().quit(); }

}  // namespace game
