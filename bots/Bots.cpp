// The bots and their stages. Every stage uses what a player has: buttons that
// show, the touch controls, the screen.
#include <string>

#include "bots/Bot.hpp"
#include "bots/Player.hpp"
#include "bots/Stages.hpp"
#include "engine/Store.hpp"
#include "game/core/Keys.hpp"

namespace bots {

namespace {

namespace Keys = game::Keys;

// Stores the integer 1 under each of these keys. The bots that use it start at the "menu" stage,
// without the privacy, consent and tutorial stages of "first-launch".
void tutorial_done(engine::Store& s) {
    for (auto key :
         {Keys::concent, Keys::MobileControls, Keys::PrivacyPolicyAccepted, Keys::Tatorial, Keys::MainMenuTot})
        s.set_int(key, 1);
}

// The stage order in each list is the order of play, and a stage inherits the game as the previous
// one left it, so moving one changes what the next starts from. Stage names are padded to 18
// characters in the report, which "walk-to-helicopter" fills exactly.
std::vector<Bot> make_bots() {
    std::vector<Bot> bots;
    // The nullptr makes earlier_progress an empty function; calling it would throw, so it has to
    // be tested first.
    bots.push_back({"first-launch",
                    "a first launch: privacy, consent, the tutorial, the menu's shop, then a mission, money "
                    "and a rewarded unlock in the city",
                    nullptr,
                    {{"privacy", privacy},
                     {"consent", consent},
                     {"kill-the-person", kill_the_person},
                     {"drive-to-the-mark", drive_to_the_mark},
                     {"walk-to-helicopter", walk_to_the_helicopter},
                     {"fly-to-the-menu", fly_to_the_menu},
                     {"menu", reach_menu},
                     {"coins-ad", coins_ad},
                     {"buy-character", buy_character},
                     {"confirm", confirm},
                     {"mission-finish", mission_to_the_finish},
                     {"money-pickup", money_pickup},
                     {"rewarded-unlock", rewarded_unlock}}});
    // From "menu" to "mission-finish" these are the same stage functions as in "first-launch", in
    // the same order. The run stops at a failure, so "mission-limit" is played only once the
    // mission has been finished.
    bots.push_back({"mission",
                    "a later launch (the tutorial done): the menu's shop, then the car mission once to its "
                    "finish and once into a limit",
                    tutorial_done,
                    {{"menu", reach_menu},
                     {"coins-ad", coins_ad},
                     {"buy-character", buy_character},
                     {"confirm", confirm},
                     {"mission-finish", mission_to_the_finish},
                     {"mission-limit", mission_into_a_limit}}});
    // The four pickup stages come before "every-gun", and the reload, overheat and rocket stages
    // after it, all in one run on one engine. A failed pickup therefore ends the run before the
    // stages that follow it.
    bots.push_back({"combat",
                    "a later launch (the tutorial done): into the city, a person shot, every gun picked up and "
                    "fired, both reloads, the laser overheated and a rocket",
                    tutorial_done,
                    {{"menu", reach_menu},
                     {"city", into_the_city},
                     {"pistol-hit", pistol_at_a_person},
                     {"rifle-pickup", rifle_pickup},
                     {"rocket-pickup", rocket_pickup},
                     {"shotgun-pickup", shotgun_pickup},
                     {"laser-pickup", laser_pickup},
                     {"every-gun", every_gun},
                     {"reload-empty", reload_when_empty},
                     {"reload-manual", reload_by_hand},
                     {"laser-overheat", beam_overheat},
                     {"rocket-hit", rocket_at_a_person}}});
    return bots;
}

}  // namespace

// Built on the first call and never changed afterwards, so references to the list and the pointers
// find_bot returns stay valid until the program's static objects are destroyed.
const std::vector<Bot>& all_bots() {
    static const std::vector<Bot> bots = make_bots();
    return bots;
}

}  // namespace bots
