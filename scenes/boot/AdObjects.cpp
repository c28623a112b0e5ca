#include "scenes/boot/AdObjects.hpp"

#include "engine/Engine.hpp"
#include "engine/Ui.hpp"
#include "game/ads/AdManager.hpp"

namespace scenes {

void build_ad_objects(engine::Engine& e) {
    if (game::AdManager::Instance) return;  // a second boot keeps the first run's facade
    engine::GameObject& ads = e.create("AdManager");
    auto& facade = ads.add_component<game::AdManager>();
    facade.ApplovinBannerPositions = game::AdPosition::BottomCenter;
    facade.ApplovinMRECPositions = game::AdPosition::TopLeft;
    e.dont_destroy_on_load(ads);
}

engine::GameObject& build_consent_screens(engine::Engine& e, engine::GameObject& privacy_policy) {
    engine::GameObject& form = e.create("ConsentForm", &privacy_policy);
    form.set_layer(e.layers().index("UI"));
    form.add_component<engine::Image>();
    return form;
}

}  // namespace scenes
