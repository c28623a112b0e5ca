// The bots and their stages. Every stage uses what a player has: buttons that
// show, the touch controls, the screen.
#include <string>

#include "bots/Bot.hpp"
#include "bots/Player.hpp"
#include "bots/Stages.hpp"
#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace bots {

namespace {

namespace Keys = game::Keys;

void tutorial_done(engine::Store& s) {
    for (auto key : {Keys::concent, Keys::MobileControls, Keys::PrivacyPolicyAccepted, Keys::Tatorial,
                     Keys::MainMenuTot})
        s.set_int(key, 1);
}

std::vector<Bot> make_bots() {
    std::vector<Bot> bots;
    bots.push_back({"first-launch",
                    "a first launch: the privacy policy and the consent form, into the tutorial",
                    nullptr,
                    {{"privacy", privacy}, {"consent", consent}}});
    bots.push_back({"mission",
                    "a later launch (the tutorial done): the menu's coins ad, a character bought and confirmed",
                    tutorial_done,
                    {{"menu", reach_menu},
                     {"coins-ad", coins_ad},
                     {"buy-character", buy_character},
                     {"confirm", confirm}}});
    return bots;
}

}  // namespace

const std::vector<Bot>& all_bots() {
    static const std::vector<Bot> bots = make_bots();
    return bots;
}

}  // namespace bots
