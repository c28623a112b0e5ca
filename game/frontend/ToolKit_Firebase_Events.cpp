/*
 * Maps a screen number to an event name and, when the object is enabled, sends that name to the
 * analytics behaviour on the ad facade's own object. An unknown screen or an unready facade ends
 * quietly, while a ready facade without that behaviour throws.
 */
#include "game/frontend/ToolKit_Firebase_Events.hpp"

#include <array>
#include <string>

#include "game/ads/AdManager.hpp"
#include "game/ads/ScreenAnalytics.hpp"

namespace game {

std::string_view ScreenEventName(Events screen) {
    // Indexed by the enum's value, so the order must match it: MenuScreen is 1 and gives
    // "Main_Menu_Screen".
    static constexpr std::array<std::string_view, 16> names = {
        "Splash_Screen",     "Main_Menu_Screen", "Garage_Screen",     "Caharcter_Selection_Screen",
        "Setting_Screen",    "Exit_Screen",      "Shop_Screen",       "LevelSelection_Screen",
        "GamePasued_Screen", "Gameplay_Screen",  "GameFailed_Screen", "GameComplete_Screen",
        "Mode_Screen",       "Weather_Screen",   "Enviorment_Screen", "Difficulity_Screen",
    };
    const auto i = static_cast<int>(screen);
    // The enum can carry a number it does not list; -1 or 16 yields an empty name.
    if (i < 0 || i >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(i)];
}

void ToolKit_Firebase_Events::on_enable() {
    const std::string_view name = ScreenEventName(FirebaseEvents);
    if (name.empty()) return;
    AdManager* facade = AdManager::Instance;
    if (!facade || !facade->firebaseLoaded) return;
    auto* analytics = facade->game_object().get_component<ScreenAnalytics>();
    if (!analytics) throw engine::MissingReference("the ad facade's object carries no analytics behaviour");
    analytics->Log_Screen_Event(std::string(name));
}

}  // namespace game
