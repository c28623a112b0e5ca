/*
 * Builds the run's ad object and the consent form, and joins the two. The ad object carries the
 * services, ids, facade, manager and analytics as components that refer to one another; if a
 * facade instance already exists, its components are collected instead. The form's tick boxes and
 * retry button call back into the form. Both builders finish a new build by trying to connect
 * manager and form, which takes effect once both exist.
 */
#include "scenes/boot/AdObjects.hpp"

#include <string>
#include <vector>

#include "engine/EngineServices.hpp"
#include "engine/Ui.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/BriskoAdManager.hpp"
#include "game/ads/BriskoAnalytics.hpp"
#include "game/ads/Ids.hpp"
#include "game/ads/ToolKit_Consent_Form.hpp"
#include "sdk/Services.hpp"

namespace scenes {

namespace {

using engine::EngineServices;
using engine::GameObject;

// The first component of that type on any object of the scene or the run, switched on or not.
template <class T>
T* find_component(const EngineServices& e) {
    // Destroyed objects can still be in the list, so they are skipped; the first match in list
    // order wins.
    for (const auto& o : e.objects())
        if (!o->destroyed())
            if (auto* c = o->get_component<T>()) return c;
    return nullptr;
}

// The form and the manager may be built in either order, and a boot scene
// loaded again meets the run's manager: whichever comes second connects them.
void wire_consent(const EngineServices& e) {
    auto* manager = find_component<game::BriskoAdManager>(e);
    auto* form = find_component<game::ToolKit_Consent_Form>(e);
    // With one side absent nothing changes, and the later builder's call makes the link. When the
    // boot scene is loaded again, this points the surviving manager at the new form.
    if (manager && form) manager->consentForm = form;
}

AdObjects objects_of(game::AdManager& facade) {
    AdObjects out;
    out.object = &facade.game_object();
    out.facade = &facade;
    // The facade's reference is wider than this type, so the cast yields null if it holds some
    // other kind of manager.
    out.manager = dynamic_cast<game::BriskoAdManager*>(facade.BriskoAdManager.try_get());
    out.analytics = facade.BriskoAnalytics.try_get();
    out.ids = out.object->get_component<game::Ids>();
    out.sdk = out.object->get_component<sdk::Services>();
    return out;
}

GameObject& ui(EngineServices& e, const char* name, GameObject& parent) {
    GameObject& o = e.create(name, &parent);
    o.set_layer(e.layers().index("UI"));
    return o;
}

void label(EngineServices& e, GameObject& parent, const char* name, std::string text) {
    auto& t = ui(e, name, parent).add_component<engine::Text>();
    t.text = std::move(text);
}

// A group of tick boxes with the drop-down that holds the same answer.
// Each box's child 0 is its label and child 1 its tick mark.
template <class Choose>
std::vector<engine::Ref<GameObject>> tick_boxes(EngineServices& e, GameObject& group,
                                                const std::vector<std::string>& options, engine::Dropdown*& dropdown,
                                                int initial, Choose choose) {
    // The drop-down is handed back through the reference parameter, because the return value is
    // the list of boxes.
    auto& list = ui(e, "Dropdown", group).add_component<engine::Dropdown>();
    list.options = options;
    dropdown = &list;
    std::vector<engine::Ref<GameObject>> boxes;
    // The index is the answer's id throughout: box "Option1", entry 1 of the drop-down and
    // choose(1) mean the same option. Reordering the texts changes which id each one sends.
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        GameObject& box = ui(e, ("Option" + std::to_string(i)).c_str(), group);
        box.add_component<engine::Image>();
        // Created before the tick, which is what gives the two children their fixed positions.
        label(e, box, "Label", options[static_cast<std::size_t>(i)]);
        GameObject& tick = ui(e, "Tick", box);
        tick.add_component<engine::Image>();
        // With initial 0 and two options, Option0 starts ticked and Option1 does not. An initial
        // outside the range leaves every box unticked.
        tick.set_active(i == initial);
        // Both the callback and the index are captured by value, so each box keeps its own number
        // after the loop ends.
        box.add_component<engine::Button>().on_click.add_persistent_listener([choose, i] { choose(i); });
        boxes.emplace_back(&box);
    }
    return boxes;
}

}  // namespace

AdObjects build_ad_objects(EngineServices& e) {
    // Returns before anything is created or wired; a form built later in the reloaded scene
    // connects itself to the existing manager.
    if (game::AdManager::Instance) return objects_of(*game::AdManager::Instance);

    // Built switched off and switched on once wired, so the creation hooks
    // find their references whether or not a scene is being built.
    GameObject& ads = e.create("AdManager");
    ads.set_active(false);
    auto& services = ads.add_component<sdk::Services>();

    // Scene data of the simulated services: the units and the credentials.
    auto& ids = ads.add_component<game::Ids>();
    ids.Applovin_Intertial_adUnitId = "brisko-interstitial";
    ids.Applovin_MainMenu_Banner_adUnitId = "brisko-menu-banner";
    ids.Applovin_GamePlay_Banner_adUnitId = "brisko-gameplay-banner";
    ids.Applovin_Mrec_adUnitId = "brisko-mrec";
    ids.AppOpen_adUnitId = "brisko-app-open";
    ids.Applovin_Rewarded_adUnitId = "brisko-rewarded";
    ids.Applovin_Rewarded_Intertial_adUnitId = "brisko-rewarded-interstitial";
    ids.Applovin_Max_SDKKey = "sim-7c1d5e0a9b3f46e28d4c6a1f0b2e9d37";
    // Follows the device, unlike the fixed strings above.
    ids.Applovin_Max_UserId = e.device().unique_id;

    auto& facade = ads.add_component<game::AdManager>();
    facade.ApplovinBannerPositions = game::AdPosition::BottomCenter;
    facade.ApplovinMRECPositions = game::AdPosition::TopLeft;

    auto& manager = ads.add_component<game::BriskoAdManager>();
    manager.BannerColor = engine::Color::black();
    manager.Ids = &ids;
    // Manager and facade refer to each other, so both must exist before the links are set; the
    // facade's half follows below.
    manager.AdManager = &facade;
    manager.Sdk = &services;

    auto& analytics = ads.add_component<game::BriskoAnalytics>();
    analytics.Sdk = &services;

    facade.BriskoAdManager = &manager;
    facade.BriskoAnalytics = &analytics;
    // Keeps the object across scene loads, which is what lets the early return above find it in a
    // later boot scene.
    e.dont_destroy_on_load(ads);
    // Runs before the object is switched on, so a form built earlier is already linked by then.
    wire_consent(e);
    ads.set_active(true);

    AdObjects out;
    out.object = &ads;
    out.facade = &facade;
    out.manager = &manager;
    out.analytics = &analytics;
    out.ids = &ids;
    out.sdk = &services;
    return out;
}

GameObject& build_consent_screens(EngineServices& e, GameObject& privacy_policy) {
    GameObject& form_object = ui(e, "ConsentForm", privacy_policy);
    form_object.add_component<engine::Image>().color = engine::Color{0.1f, 0.1f, 0.15f, 1.0f};
    auto& form = form_object.add_component<game::ToolKit_Consent_Form>();
    form.waitTime = 5.0f;
    // These starting answers are also passed to tick_boxes as the initial choice, so "16 or older"
    // and "Let the device decide" begin ticked and the marks agree with the fields.
    form.ageConsent = 0;
    form.geographyConsent = 0;
    // The listeners capture this reference by value; capturing the local `form` by reference would
    // outlive this function's scope.
    const engine::Ref<game::ToolKit_Consent_Form> self(&form);

    label(e, form_object, "Title", "Before you play");
    label(e, form_object, "Body",
          "Tell us your age group and your region, so that the ads you see follow the rules that apply to you.");

    GameObject& age = ui(e, "AgePanel", form_object);
    label(e, age, "Question", "How old are you?");
    engine::Dropdown* age_list = nullptr;
    // Sends 0 for "16 or older" and 1 for "Under 16" to Age_Consent; the call also fills age_list,
    // so the drop-down can be assigned only afterwards.
    form.ageConsentCheckbox = tick_boxes(e, age, {"16 or older", "Under 16"}, age_list, form.ageConsent,
                                         [self](int id) { self->Age_Consent(id); });
    form.SelectChildUserDropdown = age_list;

    GameObject& region = ui(e, "GeographyPanel", form_object);
    label(e, region, "Question", "Where do you live?");
    engine::Dropdown* region_list = nullptr;
    // The ids run from 0 to 2 in the order of the texts, and Geography_Consent receives the one
    // pressed.
    form.geographyCheckbox =
        tick_boxes(e, region, {"Let the device decide", "In the EEA", "Outside the EEA"}, region_list,
                   form.geographyConsent, [self](int id) { self->Geography_Consent(id); });
    form.SelectDebugGeographyDropdown = region_list;

    GameObject& bar = ui(e, "ProgressBar", form_object);
    auto& fill = bar.add_component<engine::Image>();
    // Starts empty; the form is given the image itself, so it can change the fill directly.
    fill.set_fill_amount(0.0f);
    form.progressBar = &fill;

    GameObject& again = ui(e, "TryAgain", form_object);
    again.add_component<engine::Image>();
    label(e, again, "Label", "Choose again");
    again.add_component<engine::Button>().on_click.add_persistent_listener(
        [self, button = engine::Ref<GameObject>(&again)] {
            // Hidden before submitting, so if the submission shows the button again, that is not
            // undone here.
            button->set_active(false);
            self->Submit_Consent_Form();
        });
    // Starts hidden; the form receives the object below and can switch it on.
    again.set_active(false);
    form.tryAgainButton = &again;

    // Comes after the form's fields are filled, so the manager is never handed a half-built form.
    wire_consent(e);
    return form_object;
}

}  // namespace scenes
