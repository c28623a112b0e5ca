/*
 * Plays the menu scene through its buttons and sliders, addressed by their path in the scene, and
 * checks both what shows and what is stored. The fixture gives each test a fresh World and a
 * scripted ad manager, so a test decides when a rewarded ad closes and whether it pays. Most tests
 * call open() for a later visit with a known wallet; those about the first visit load the menu
 * themselves. Saved keys have to be written before the load. Presses are wrapped in ASSERT_TRUE
 * where later steps depend on them, because a button that cannot be pressed makes the rest
 * meaningless.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "engine/Ui.hpp"
#include "game/ads/ScriptedAdManager.hpp"
#include "game/core/Keys.hpp"
#include "support/Screen.hpp"
#include "support/World.hpp"

namespace {

using testing_support::World;
namespace Keys = game::Keys;

// The menu scene as a player uses it, with ads whose outcome the test decides.
class MenuScene : public ::testing::Test {
protected:
    // Has to stay above ads: members are initialised in the order of declaration, and ads is made
    // from this World's engine.
    World w;
    testing_support::ScriptedAdManager& ads = testing_support::add_scripted_ads(w.engine());

    // A visit after the first one (no intro), with `coins` in the wallet.
    void open(int coins = 0) {
        // Written before the load so the menu starts from them. Each call overwrites the volume
        // and the wallet, so a test that checks whether a setting survives a second visit must use
        // w.load instead.
        w.store().set_int(Keys::GameFirstPlay, 1);
        w.store().set_float(Keys::GameVolume, 1.0f);
        w.store().set_int(Keys::TotalMoney, coins);
        w.load("Menu");
        w.step();
    }
    ::testing::AssertionResult press(std::string_view path) { return testing_support::press_button(w.engine(), path); }
    bool shows(std::string_view path) { return testing_support::shows(w.engine(), path); }
    std::string text(std::string_view path) { return testing_support::text_at(w.engine(), path); }
    // Which showroom models show, as a string of 0s and 1s.
    std::string models() {
        // Character 0 is the leftmost digit, so "0100" means that character 1 alone shows.
        // Comparing the whole string also catches two models showing at once, or none.
        std::string out;
        for (int i = 0; i < 4; ++i) out += shows("Showroom/Character" + std::to_string(i)) ? '1' : '0';
        return out;
    }
    // Reads the stored wallet, not the label in the top bar; tests that care about both check them
    // separately.
    int coins() { return w.store().get_int(Keys::TotalMoney); }
    // Ownership is a stored 1 under the character's own key; any other value counts as not owned.
    bool owned(int i) { return w.store().get_int(Keys::Currentcharactor(i)) == 1; }
};

// Loads directly, since open() would mark the first visit as done and store the volume that this
// test expects the menu to set.
TEST_F(MenuScene, FirstVisitOwnsCharacterZeroAtFullVolumeAndPlaysTheIntro) {
    w.load("Menu");
    w.step();
    EXPECT_TRUE(owned(0));
    EXPECT_EQ(w.store().get_float(Keys::GameVolume), 1.0f);
    EXPECT_EQ(text("Canvas/TopBar/Coins"), "0");
    EXPECT_EQ(models(), "1000");

    ASSERT_TRUE(shows("Canvas/Intro"));
    w.run_for(1.0);
    EXPECT_EQ(text("Canvas/Intro/Subtitle"), "Welcome to Brisko City.");
    // Together with the second above this makes ten seconds, by which time the intro must have
    // closed without any press.
    w.run_for(9.0);
    EXPECT_FALSE(shows("Canvas/Intro")) << "gone once the cutscene has played";

    w.load("Menu");  // the next visit has no intro
    w.step();
    EXPECT_FALSE(shows("Canvas/Intro"));
}

TEST_F(MenuScene, TheIntroCanBeSkipped) {
    w.load("Menu");
    w.step();
    ASSERT_TRUE(press("Canvas/Intro/Skip"));
    w.run_for(0.3);
    // Asks for the object itself, not whether it shows: a skipped intro must no longer be found.
    EXPECT_EQ(testing_support::find_path(w.engine(), "Canvas/Intro"), nullptr);
}

TEST_F(MenuScene, BrowsingShowsBothArrowsInTheMiddleAndHidesTheRightOneAtTheEnd) {
    open();
    ASSERT_TRUE(press("Canvas/MainMenu/Play"));
    EXPECT_FALSE(shows("Canvas/MainMenu"));
    // Browsing starts at character 0, the left end, so there is nothing to go back to. That
    // character is owned from the start and therefore offers Select, not Buy.
    EXPECT_FALSE(shows("Canvas/CharacterSelection/Left"));
    EXPECT_TRUE(shows("Canvas/CharacterSelection/Select"));
    EXPECT_FALSE(shows("Canvas/CharacterSelection/Buy"));

    ASSERT_TRUE(press("Canvas/CharacterSelection/Right"));
    EXPECT_EQ(models(), "0100");
    EXPECT_TRUE(shows("Canvas/CharacterSelection/Left"));
    EXPECT_TRUE(shows("Canvas/CharacterSelection/Right"));
    EXPECT_TRUE(shows("Canvas/CharacterSelection/Buy"));
    EXPECT_EQ(text("Canvas/CharacterSelection/PricePanel/Price"), "500");
    // The bar must follow the character on show; 75 is the speed of character 1.
    EXPECT_FLOAT_EQ(testing_support::find_path(w.engine(), "Canvas/CharacterSelection/Stats/Speed")
                        ->get_component<engine::Slider>()
                        ->value(),
                    75.0f);

    // Two more steps lead from character 1 to 3, the last of the four, where the right arrow goes.
    ASSERT_TRUE(press("Canvas/CharacterSelection/Right"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Right"));
    EXPECT_EQ(models(), "0001");
    EXPECT_FALSE(shows("Canvas/CharacterSelection/Right"));
    EXPECT_TRUE(shows("Canvas/CharacterSelection/Left"));
    // A press fails on a button that is not showing, so this proves the hidden arrow cannot be
    // used either.
    EXPECT_FALSE(press("Canvas/CharacterSelection/Right"));

    for (int i = 0; i < 3; ++i) ASSERT_TRUE(press("Canvas/CharacterSelection/Left"));
    EXPECT_EQ(models(), "1000");
    EXPECT_FALSE(shows("Canvas/CharacterSelection/Left"));
}

TEST_F(MenuScene, AnArrowLeftShowingAtTheEndOfTheListChangesNothing) {
    open();
    ASSERT_TRUE(press("Canvas/MainMenu/Play"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Grid/Character3"));  // a direct pick leaves the arrows alone
    EXPECT_EQ(models(), "0001");
    // The arrow still shows because the grid pick did not update it. From 3 it asks for character
    // 4, which does not exist: the model stays and an error is logged.
    ASSERT_TRUE(press("Canvas/CharacterSelection/Right"));
    EXPECT_EQ(models(), "0001");
    EXPECT_TRUE(w.logged_error("no character 4"));
}

TEST_F(MenuScene, BuyingWithExactlyThePriceLeavesNothingAndOffersTheConfirmButton) {
    // The price of character 1 is 500, so 500 - 500 leaves 0. This is the edge where the purchase
    // must still go through.
    open(500);
    ASSERT_TRUE(press("Canvas/MainMenu/Play"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Right"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Buy"));
    EXPECT_TRUE(owned(1));
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(text("Canvas/TopBar/Coins"), "0");
    EXPECT_TRUE(shows("Canvas/CharacterSelection/Select"));
    EXPECT_FALSE(shows("Canvas/CharacterSelection/Buy"));
    EXPECT_FALSE(shows("Canvas/CharacterSelection/PricePanel"));
}

TEST_F(MenuScene, OneCoinShortShowsThePopupAndStoresNothing) {
    // One below the price of 500, the other side of that edge: neither the wallet nor the
    // ownership key may change.
    open(499);
    ASSERT_TRUE(press("Canvas/MainMenu/Play"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Right"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Buy"));
    EXPECT_TRUE(shows("Canvas/InsufficientCoins"));
    // The popup hides the whole showroom, so closing it has to bring the models back.
    EXPECT_FALSE(shows("Showroom"));
    EXPECT_FALSE(owned(1));
    EXPECT_EQ(coins(), 499);
    ASSERT_TRUE(press("Canvas/InsufficientCoins/Close"));
    EXPECT_TRUE(shows("Showroom")) << "closing the popup brings the showroom back";
}

TEST_F(MenuScene, TheCoinsAdPaysOnlyWhenItClosesWithTheReward) {
    open(10);
    ASSERT_TRUE(press("Canvas/TopBar/GetCoins"));
    ASSERT_TRUE(ads.showing_rewarded());
    // Nothing is paid while the ad is still open; the payment waits for the close.
    EXPECT_EQ(coins(), 10);
    ads.close_with_reward();
    // The reward is 1000, added to the 10 already there.
    EXPECT_EQ(coins(), 1010);
    EXPECT_EQ(text("Canvas/TopBar/Coins"), "1010");
    EXPECT_TRUE(shows("Canvas/RewardGranted"));
    ASSERT_TRUE(press("Canvas/RewardGranted/Close"));

    ASSERT_TRUE(press("Canvas/TopBar/GetCoins"));
    // Closes the second ad without a reward. The popup of the first was dismissed above, so one
    // showing now could only come from this ad.
    ads.skip();
    EXPECT_EQ(coins(), 1010);
    EXPECT_FALSE(shows("Canvas/RewardGranted"));
}

TEST_F(MenuScene, TheUnlockAdUnlocksTheCharacterShownWhenTheRewardArrives) {
    open();
    ASSERT_TRUE(press("Canvas/MainMenu/Play"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Right"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/PricePanel/UnlockByAd"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Right"));  // browsing on while the ad plays
    ads.close_with_reward();
    EXPECT_FALSE(owned(1));
    // The reward goes to the character on show at the time it arrives: the ad was asked for at 1,
    // browsing moved on to 2, so 2 is unlocked and 1 is not.
    EXPECT_TRUE(owned(2));
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(shows("Canvas/CharacterSelection/Select"));
    EXPECT_TRUE(shows("Canvas/RewardGranted"));
}

// A character confirmed, the ad asked for during the five seconds before the
// city loads, and watched to its end there: the reward is still paid.
TEST_F(MenuScene, ARewardEarnedAfterTheMenuHasGoneIsStillPaid) {
    // Runs once for each ad; the trace adds the button's path to a failure message, which tells
    // the two rounds apart.
    for (const char* ad : {"Canvas/TopBar/GetCoins", "Canvas/CharacterSelection/PricePanel/UnlockByAd"}) {
        SCOPED_TRACE(ad);
        // Takes back character 1 before each round. It has to be unowned, or the price panel with
        // its ad button would not be offered; open() likewise resets the wallet to 0.
        w.store().set_int(Keys::Currentcharactor(1), 0);
        w.store().set_int(Keys::Tatorial, 1);
        open();
        ASSERT_TRUE(press("Canvas/MainMenu/Play"));
        // Confirms character 0, which starts the countdown to the city. The menu can still be used
        // meanwhile, so the next press moves on to character 1 and its price panel.
        ASSERT_TRUE(press("Canvas/CharacterSelection/Select"));
        ASSERT_TRUE(press("Canvas/CharacterSelection/Right"));
        ASSERT_TRUE(press(ad));
        ASSERT_TRUE(ads.showing_rewarded());
        // Longer than the five-second wait, so the menu is gone and the ad is still open when the
        // reward comes.
        w.run_for(5.5);
        ASSERT_EQ(w->active_scene_name(), "Gameplay");
        ads.close_with_reward();
        w.step();
        // The coins button must leave 0 + 1000 in the wallet, the unlock button must give
        // character 1.
        if (std::string_view(ad).ends_with("GetCoins"))
            EXPECT_EQ(coins(), 1000);
        else
            EXPECT_TRUE(owned(1)) << "the character shown when the ad was asked for";
        // The gameplay screen's popup has a name of its own, unlike the menu's RewardGranted, so
        // the path shows which of the two answered.
        EXPECT_TRUE(shows("Canvas/RewardGrantedPopup")) << "the popup of the screen that is up";
    }
}

TEST_F(MenuScene, ConfirmingCharacterTwoPlaysItFiveSecondsLater) {
    // Owned before the menu opens, so that picking character 2 offers Select and not Buy.
    w.store().set_int(Keys::Currentcharactor(2), 1);
    w.store().set_int(Keys::Tatorial, 1);
    open();
    ASSERT_TRUE(press("Canvas/MainMenu/Play"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Grid/Character2"));
    ASSERT_TRUE(press("Canvas/CharacterSelection/Select"));
    EXPECT_EQ(w.store().get_int(Keys::Selectedcharactor), 2);
    EXPECT_TRUE(shows("Canvas/Loading"));
    // The two waits bracket the five seconds: at 4.9 the menu must still be up, at 5.1 the city
    // must have taken over.
    w.run_for(4.9);
    EXPECT_EQ(w->active_scene_name(), "Menu");
    w.run_for(0.2);
    ASSERT_EQ(w->active_scene_name(), "Gameplay");
    w.step();
    std::string shown;
    // The same digit string as models(), read from the player in the city: "0010" is character 2
    // and no other.
    for (int i = 0; i < 4; ++i) shown += shows("Player/Characters/Character" + std::to_string(i)) ? '1' : '0';
    EXPECT_EQ(shown, "0010");
}

TEST_F(MenuScene, VolumeZeroSilencesAtOnceAndStaysForTheNextVisit) {
    open();
    ASSERT_TRUE(press("Canvas/MainMenu/Settings"));
    ASSERT_TRUE(testing_support::drag_slider(w.engine(), "Canvas/Settings/Volume", 0.0f));
    // The slider has to act on the sound at once and also be saved; either one alone would fail
    // here.
    EXPECT_EQ(w->audio_listener().volume, 0.0f);
    EXPECT_EQ(w.store().get_float(Keys::GameVolume), 0.0f);

    w->audio_listener().volume = 1.0f;  // as a fresh launch starts
    // Not open(), which would store full volume again and hide whether the saved zero is read
    // back.
    w.load("Menu");
    w.step();
    EXPECT_EQ(
        testing_support::find_path(w.engine(), "Canvas/Settings/Volume")->get_component<engine::Slider>()->value(),
        0.0f);
    EXPECT_EQ(w->audio_listener().volume, 0.0f);
}

TEST_F(MenuScene, QualityOptionTwoIsStoredAppliedAndMarkedAlone) {
    open();
    ASSERT_TRUE(press("Canvas/MainMenu/Settings"));
    ASSERT_TRUE(press("Canvas/Settings/Quality/Level2"));
    EXPECT_EQ(w.store().get_int(Keys::Quality), 2);
    EXPECT_EQ(w->device().quality_level(), 2);
    // Reads all four marks, so an old mark left on beside the new one fails the comparison.
    auto marks = [&] {
        std::string out;
        for (int i = 0; i < 4; ++i)
            out += shows("Canvas/Settings/Quality/Level" + std::to_string(i) + "/Mark") ? '1' : '0';
        return out;
    };
    EXPECT_EQ(marks(), "0010");
    for (int i = 0; i < 4; ++i) {
        auto* image = testing_support::find_path(w.engine(), "Canvas/Settings/Quality/Level" + std::to_string(i))
                          ->get_component<engine::Image>();
        // The chosen button is tinted green and the other three must be back to plain white.
        EXPECT_EQ(image->color, i == 2 ? (engine::Color{0.2f, 0.8f, 0.2f, 1.0f}) : engine::Color::white()) << i;
    }

    // The load makes the menu anew, so the mark must be restored from what was kept, not from the
    // earlier press.
    w.load("Menu");  // leaving and coming back in the same launch
    w.step();
    ASSERT_TRUE(press("Canvas/MainMenu/Settings"));
    w.step();
    EXPECT_EQ(marks(), "0010");
}

TEST_F(MenuScene, TheControlChoiceIsStoredAndMarked) {
    // Starts from another choice than the one pressed below, so the test sees the old mark go off
    // as well as the new one come on.
    w.store().set_int(Keys::Controls, 2);
    open();
    ASSERT_TRUE(press("Canvas/MainMenu/Settings"));
    w.step();
    EXPECT_TRUE(shows("Canvas/Settings/Controls/Option2/Mark"));
    ASSERT_TRUE(press("Canvas/Settings/Controls/Option1"));
    EXPECT_EQ(w.store().get_int(Keys::Controls), 1);
    EXPECT_TRUE(shows("Canvas/Settings/Controls/Option1/Mark"));
    EXPECT_FALSE(shows("Canvas/Settings/Controls/Option2/Mark"));
}

TEST_F(MenuScene, ExitYesQuitsAtOnce) {
    open();
    ASSERT_TRUE(press("Canvas/MainMenu/Exit"));
    EXPECT_TRUE(shows("Canvas/ExitConfirm"));
    ASSERT_TRUE(press("Canvas/ExitConfirm/No"));
    // Opening the question and answering No must not ask to quit. The request is only a flag on
    // the device, so the test can read it and go on.
    EXPECT_FALSE(w->device().quit_requested);
    ASSERT_TRUE(press("Canvas/MainMenu/Exit"));
    ASSERT_TRUE(press("Canvas/ExitConfirm/Yes"));
    EXPECT_TRUE(w->device().quit_requested);
}

TEST_F(MenuScene, TheTemplateChainStoresItsFourChoicesAndEndsInTheGarage) {
    std::vector<std::string> opened;
    // Takes the place of the device's opener, so addresses are collected in the order they were
    // asked for.
    w->device().url_opener = [&](const std::string& a) { opened.push_back(a); };
    open();
    const std::string root = "Canvas/ToolKit/";
    ASSERT_TRUE(press("Canvas/MainMenu/Modes"));
    ASSERT_TRUE(press(root + "Main/Play"));
    ASSERT_TRUE(press(root + "Mode/Mode2"));
    ASSERT_TRUE(press(root + "Weather/Weather1"));
    // Back returns to the weather panel alone, and the weather has to be chosen again to go on.
    ASSERT_TRUE(press(root + "Environment/Back"));
    EXPECT_TRUE(shows(root + "Weather"));
    EXPECT_FALSE(shows(root + "Environment"));
    ASSERT_TRUE(press(root + "Weather/Weather1"));
    ASSERT_TRUE(press(root + "Environment/Environment0"));
    ASSERT_TRUE(press(root + "Difficulty/Difficulty3"));
    // The four picks differ (2, 1, 0 and 3), so a choice saved under another panel's key would
    // show up.
    EXPECT_EQ(w.store().get_int(Keys::Mode), 2);
    EXPECT_EQ(w.store().get_int(Keys::Weather), 1);
    EXPECT_EQ(w.store().get_int(Keys::Enviorment), 0);
    EXPECT_EQ(w.store().get_int(Keys::Difficulity), 3);
    EXPECT_TRUE(shows(root + "Garage"));
    // The garage must stand alone at the end of the chain, with the five earlier panels closed.
    for (const char* s : {"Main", "Mode", "Weather", "Environment", "Difficulty"}) EXPECT_FALSE(shows(root + s)) << s;

    ASSERT_TRUE(press(root + "Garage/Close"));
    // Opened a second time, the chain must begin at its main panel again and not at the garage
    // where it ended.
    ASSERT_TRUE(press("Canvas/MainMenu/Modes"));
    ASSERT_TRUE(press(root + "Main/RateUs"));
    ASSERT_TRUE(press(root + "Main/PrivacyPolicy"));
    EXPECT_EQ(opened,
              (std::vector<std::string>{"https://briskocity.example/rate", "https://briskocity.example/privacy"}));
}

}  // namespace
