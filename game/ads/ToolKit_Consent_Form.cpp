#include "game/ads/ToolKit_Consent_Form.hpp"

#include <exception>
#include <string>

#include "engine/EngineServices.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/BriskoAdManager.hpp"
#include "game/frontend/PostBootRoute.hpp"

namespace game {

ToolKit_Consent_Form* ToolKit_Consent_Form::Instance = nullptr;

namespace {

void tick(std::vector<engine::Ref<engine::GameObject>>& boxes, int chosen) {
    for (std::size_t i = 0; i < boxes.size(); ++i) boxes[i]->child(1).set_active(static_cast<long long>(i) == chosen);
}

// The real manager behind the facade; the consent flow needs its drop-downs.
BriskoAdManager& manager() {
    auto* m = dynamic_cast<BriskoAdManager*>(&AdManager::Require().BriskoAdManager.get());
    if (!m) throw engine::MissingReference("the ad facade's 'BriskoAdManager' is not the ad mediation manager");
    return *m;
}

}  // namespace

ToolKit_Consent_Form::~ToolKit_Consent_Form() {
    if (Instance == this) Instance = nullptr;
}

void ToolKit_Consent_Form::awake() { Instance = this; }

void ToolKit_Consent_Form::on_destroy() {
    if (Instance == this) Instance = nullptr;
}

void ToolKit_Consent_Form::start() { start_coroutine(loadingBar(waitTime)); }

engine::Routine ToolKit_Consent_Form::loadingBar(float waitTime) {
    while (progressBar->fill_amount() <= 0.99f) {
        float timer = 0.0f;
        while (timer <= waitTime) {
            timer += engine().time().delta_time();
            progressBar->set_fill_amount(timer / waitTime);
            co_await engine::end_of_frame();
        }
        if (progressBar->fill_amount() >= 0.98f) {
            Submit_Consent_Form();
        } else {
            PostBootRoute(engine());
            // A bar that cannot fill (a wait time of 0 or less) must not spin within one frame.
            co_await engine::end_of_frame();
        }
    }
}

void ToolKit_Consent_Form::Age_Consent(int Id) {
    ageConsent = Id;
    SelectChildUserDropdown->set_value(Id);
    tick(ageConsentCheckbox, ageConsent);
    manager().SelectChildUser->set_value(ageConsent);
}

void ToolKit_Consent_Form::Geography_Consent(int Id) {
    geographyConsent = Id;
    SelectDebugGeographyDropdown->set_value(Id);
    tick(geographyCheckbox, geographyConsent);
    manager().SelectDebugGeography->set_value(geographyConsent);
}

// A consent flow that cannot start (no facade, or no manager behind it) must
// not hold the player on this screen: it is logged and the game moves on.
void ToolKit_Consent_Form::Submit_Consent_Form() {
    try {
        if (AdManager::Require().isConfigured) {
            manager().UpdateConsentInformation();
            return;
        }
    } catch (const std::exception& e) {
        engine().log().error(std::string("Submit_Consent_Form: ") + e.what());
    }
    PostBootRoute(engine());
}

void ToolKit_Consent_Form::Offer_Try_Again() {
    if (auto* button = tryAgainButton.try_get()) button->set_active(true);
}

}  // namespace game
