// The launch scene's screens and the menu, as a player meets them.
#include <string>

#include "bots/Player.hpp"
#include "bots/Stages.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace bots {

namespace Keys = game::Keys;

bool in_scene(Player& p, const std::string& name, double timeout) {
    return p.play_until([&] { return p.engine().active_scene_name() == name; }, timeout, "the scene '" + name + "'");
}

bool stored(Player& p, std::string_view key, int value) {
    const int got = p.engine().store().get_int(key);
    if (got == value) return true;
    return p.fail("the store holds \"" + std::string(key) + "\"=" + std::to_string(got) + ", not " +
                  std::to_string(value));
}

bool privacy(Player& p) {
    if (!p.wait_for("Canvas/PrivacyPolicy/Accept", 2.0)) return false;
    if (!p.click("Canvas/PrivacyPolicy/Accept")) return false;
    p.play(0.1);
    return stored(p, Keys::PrivacyPolicyAccepted, 1);
}

// The game's own age question, then the consent service's dialog once the
// splash bar has filled and the ad stack asked for it.
bool consent(Player& p) {
    const std::string age = "Canvas/ConsentScreens/ConsentForm/AgePanel/Option0";
    if (!p.wait_for(age, 2.0) || !p.click(age)) return false;
    if (!p.wait_for("ConsentDialog/Consent", 15.0) || !p.click("ConsentDialog/Consent")) return false;
    if (!in_scene(p, "Gameplay", 10.0)) return false;
    return stored(p, Keys::concent, 1);
}

// ---------------------------------------------------------------- the menu

// What a player meets on reaching the menu: the first visit's intro, the
// menu's privacy prompt and the app-open ad, each in its own time.
bool reach_menu(Player& p) {
    if (!in_scene(p, "Menu", 15.0)) return false;
    const double until = p.game_time() + 4.0;
    while (p.game_time() < until) {
        for (const char* path : {"Canvas/Intro/Skip", "Canvas/MenuPrivacyPrompt/Accept", "FullScreenAd/Close"})
            if (p.shows(path) && !p.click(path)) return false;
        p.play(0.1);
    }
    if (!p.shows("Canvas/MainMenu/Play")) return p.fail("the main menu does not show");
    return true;
}

bool coins_ad(Player& p) {
    const int before = p.engine().store().get_int(Keys::TotalMoney);
    if (!p.watch_rewarded("Canvas/TopBar/GetCoins", 10.0)) return false;
    p.play(0.2);
    const int after = p.engine().store().get_int(Keys::TotalMoney);
    if (after <= before) return p.fail("the watched ad paid nothing (" + std::to_string(after) + " coins)");
    return true;
}

bool buy_character(Player& p) {
    const int before = p.engine().store().get_int(Keys::TotalMoney);
    if (!p.click("Canvas/MainMenu/Play")) return false;
    p.play(0.1);
    if (!p.click("Canvas/CharacterSelection/Right")) return false;
    p.play(0.1);
    if (!p.click("Canvas/CharacterSelection/Buy")) return false;
    p.play(0.1);
    if (p.engine().store().get_int(Keys::TotalMoney) >= before) return p.fail("buying cost nothing");
    return true;
}

bool confirm(Player& p) {
    if (!p.click("Canvas/CharacterSelection/Select")) return false;
    if (!in_scene(p, "Gameplay", 15.0)) return false;
    p.play(1.0);
    if (!p.shows("Player/Characters/Character1")) return p.fail("the bought character does not play");
    return true;
}

}  // namespace bots
