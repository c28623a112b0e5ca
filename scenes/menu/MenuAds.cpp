/*
 * Builds the menu's ad controller with the privacy prompt and the wait panel it switches, and ties
 * the prompt's two answers back to it. The panels come first because the controller is handed
 * references to them.
 */
#include "scenes/menu/MenuAds.hpp"

#include "engine/EngineServices.hpp"
#include "game/ads/MainMenu_Ads.hpp"
#include "scenes/UiBuilders.hpp"

namespace scenes {

game::MainMenu_Ads& build_menu_ads(engine::EngineServices& e, engine::GameObject& canvas,
                                   engine::GameObject& main_panel) {
    using engine::GameObject;
    GameObject& prompt = ui::dialog(e, &canvas, "MenuPrivacyPrompt", false);
    GameObject& wait = ui::panel(e, &canvas, "AdWait", false);
    ui::label(e, wait, "Text", "Ad is loading...");

    // The controller has an object of its own, outside both panels, so it stays active while they
    // are switched off.
    GameObject& o = e.create("MainMenuAds");
    auto& ads = o.add_component<game::MainMenu_Ads>();
    ads.privacyPolicy = &prompt;
    ads.AdWAitPanel = &wait;
    ads.MainMenuPanal = &main_panel;

    ui::label(e, prompt, "Text", "We use your device's identifier to show ads. Do you accept our privacy policy?");
    ui::button(e, prompt, "Accept", "Accept", ui::bind(ads, [](game::MainMenu_Ads& a) { a.Accept(); }));
    ui::button(e, prompt, "Reject", "Reject", ui::bind(ads, [](game::MainMenu_Ads& a) { a.Reject(); }));
    return ads;
}

}  // namespace scenes
