/*
 * Assembles the boot scene: the ad object, the optimizer, a canvas with consent, splash and
 * privacy screens, and a flow object that chooses between the first two. The screens are built
 * before the flow object because its component is given references to them. The layout runs last,
 * as it looks up the finished objects by name.
 */
#include "scenes/boot/BootScene.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Ui.hpp"
#include "game/frontend/ToolKit_Firebase_Events.hpp"
#include "game/frontend/ToolKit_Optimizer.hpp"
#include "game/frontend/ToolKit_Privacy_Policy.hpp"
#include "game/frontend/ToolKit_Splash.hpp"
#include "scenes/UiBuilders.hpp"
#include "scenes/boot/AdObjects.hpp"
#include "scenes/boot/BootLayout.hpp"

namespace scenes {

void build_boot(engine::EngineServices& e) {
    using engine::GameObject;

    // Comes before the consent form so that the form finds a manager to connect to.
    build_ad_objects(e);

    GameObject& optimizer = e.create("Optimizer");
    optimizer.add_component<game::ToolKit_Optimizer>().waitTime = 2.0f;

    GameObject& canvas = e.create("Canvas");
    canvas.set_layer(e.layers().index("UI"));

    // Consent screens and splash: ToolKit_Splash shows exactly one of them.
    GameObject& consent = ui::panel(e, &canvas, "ConsentScreens", false);
    build_consent_screens(e, consent);

    GameObject& splash = ui::panel(e, &canvas, "SplashScreen", false);
    splash.get_component<engine::Image>()->sprite = {"splash"};
    splash.add_component<game::ToolKit_Firebase_Events>().FirebaseEvents = game::Events::SplashScreen;
    ui::label(e, splash, "Title", "BRISKO CITY");
    GameObject& bar = ui::panel(e, &splash, "ProgressBar");
    // The panel maker adds the image, so this pointer can be dereferenced without a check.
    auto& fill = *bar.get_component<engine::Image>();
    fill.sprite = {"progress_bar"};
    fill.set_fill_amount(0.0f);

    // Drawn last, over whichever of the two shows. It must start switched on:
    // its own first frame decides whether it stays.
    GameObject& privacy = ui::dialog(e, &canvas, "PrivacyPolicy");
    // Both buttons below call this one component, which handles the player's answer.
    auto& policy = privacy.add_component<game::ToolKit_Privacy_Policy>();
    ui::label(e, privacy, "Text",
              "Brisko City shows ads and keeps your progress on this device. Please read and accept our "
              "privacy policy to play.");
    ui::button(e, privacy, "Accept", "Accept",
               ui::bind(policy, [](game::ToolKit_Privacy_Policy& p) { p.ToolKit_Splash_Privay_Policy_Accept_Btn(); }));
    ui::button(e, privacy, "Decline", "Decline",
               ui::bind(policy, [](game::ToolKit_Privacy_Policy& p) { p.ToolKit_Splash_Privay_Policy_Decline_Btn(); }));

    GameObject& flow = e.create("BootFlow");
    auto& router = flow.add_component<game::ToolKit_Splash>();
    router.splash_Wait_Timer = 3.0f;
    // Despite the field's name, this receives the consent screens; the "PrivacyPolicy" dialog is
    // not given to the router and is run by its own component.
    router.privacyPolicy = &consent;
    router.splashScreen = &splash;
    // The same image the layout colours below, so fill and colour meet on one component.
    router.progressBar = &fill;

    // Must follow the creation of the screens: one added later would keep no rect or colours from
    // here.
    place_boot_screens(e, canvas);
}

}  // namespace scenes
