// The consent flow of BriskoAdManager: update the consent information with
// the form's two answers, load the consent form, show it, and act on the
// status it leaves. Obtained consent is stored and leaves for the post-boot
// route; every failure leaves for it too, storing nothing; the other statuses
// only write their line and the consent screen stays.
#include "game/ads/BriskoAdManager.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Store.hpp"
#include "game/ads/ToolKit_Consent_Form.hpp"
#include "game/core/Keys.hpp"
#include "game/frontend/PostBootRoute.hpp"
#include "sdk/Services.hpp"

namespace game {

namespace {

// Maps the dropdown's index to the debug setting: 1 gives EEA, 2 gives NotEEA, and any other
// value, such as 0 or 7, falls back to Disabled.
sdk::DebugGeography geography_of(int value) {
    switch (value) {
        case 1: return sdk::DebugGeography::EEA;
        case 2: return sdk::DebugGeography::NotEEA;
        default: return sdk::DebugGeography::Disabled;
    }
}

}  // namespace

// Both dropdowns are read before the request goes out, and the lambda captures the results by
// value. The lines logged on completion therefore describe what was sent, even if a dropdown has
// changed since.
void BriskoAdManager::UpdateConsentInformation() {
    engine().log().info("Updating consent information.");
    const sdk::DebugGeography geography = geography_of(SelectDebugGeography->value());
    const bool under_age = SelectChildUser->value() == 1;

    sdk::ConsentRequestParameters request;
    request.debug_settings.debug_geography = geography;
    request.tag_for_under_age_of_consent = under_age;

    // The callback holds a Ref instead of a raw this, because the answer may come after the
    // manager is gone. In that case it returns early, with no log line, no route change and no
    // form load.
    Sdk->consent.update(request, [self = engine::Ref<BriskoAdManager>(this), geography,
                                  under_age](const std::optional<sdk::FormError>& error) {
        auto* m = self.try_get();
        if (!m) return;
        engine::Log& log = m->engine().log();
        // A failed update ends the flow here: the return keeps LoadConsentForm from running on
        // information that was not refreshed.
        if (error) {
            log.error("Failed to update consent information with error: " + error->message);
            PostBootRoute(m->engine());
            return;
        }
        log.info(std::string("Consent information updated to ") + sdk::status_name(m->Sdk->consent.status()) +
                 ". You may load the consent form.");
        log.info(std::string("Age is set to") + (under_age ? "True" : "False"));
        log.info(std::string("Geography is set to") + sdk::geography_name(geography));
        m->LoadConsentForm();
    });
}

void BriskoAdManager::LoadConsentForm() {
    engine().log().info("Loading consent form.");
    Sdk->consent.load_form([self = engine::Ref<BriskoAdManager>(this)](const std::optional<sdk::ConsentForm>& form,
                                                                       const std::optional<sdk::FormError>& error) {
        auto* m = self.try_get();
        if (!m) return;
        // The form is tested before the error, so a delivered form is used whatever the error
        // argument holds.
        if (form) {
            // Must be stored before ShowConsentForm runs, since that method takes no argument and
            // hands this member to the SDK.
            m->_consentForm = form;
            m->engine().log().info("Consent form is loaded and is ready to show.");
            m->ShowConsentForm();
            return;
        }
        // If neither a form nor an error arrives, the fallback text avoids dereferencing an empty
        // optional, which would be undefined behaviour.
        m->engine().log().error("Failed to load consent form with error: " +
                                (error ? error->message : std::string("unknown error")));
        PostBootRoute(m->engine());
    });
}

// Needs _consentForm filled by LoadConsentForm. An empty error only says that showing the form did
// not fail; the player's answer is read separately, from the SDK status, in HandleConsentResult.
void BriskoAdManager::ShowConsentForm() {
    Sdk->consent.show_form(_consentForm,
                           [self = engine::Ref<BriskoAdManager>(this)](const std::optional<sdk::FormError>& error) {
                               auto* m = self.try_get();
                               if (!m) return;
                               if (!error) {
                                   m->HandleConsentResult();
                                   return;
                               }
                               m->engine().log().error("Failed to show consent form with error: " + error->message);
                               PostBootRoute(m->engine());
                           });
}

void BriskoAdManager::HandleConsentResult() {
    engine::Log& log = engine().log();
    // Read once, so the try-again offer and the switch below act on the same status.
    const sdk::ConsentStatus status = Sdk->consent.status();
    // The screen stays; it offers the dialog again rather than holding the player there.
    if (status != sdk::ConsentStatus::Obtained)
        if (auto* form = consentForm.try_get()) form->Offer_Try_Again();
    // Has a case for each status named here and no default, which lets a compiler with enum
    // warnings on point out a status added later.
    switch (status) {
        case sdk::ConsentStatus::Unknown: log.info("Consent Unknown By The User"); break;
        case sdk::ConsentStatus::NotRequired: log.info("Consent NotRequired By The User"); break;
        case sdk::ConsentStatus::Required: log.info("Consent Required By The User"); break;
        case sdk::ConsentStatus::Obtained:
            PostBootRoute(engine());
            log.info("Consent Obtained By The User");
            engine().store().set_int(Keys::concent, 1);
            engine().store().set_int(Keys::MobileControls, 1);
            break;
    }
}

// Resets the SDK's consent state only; this method writes neither the stored Keys::concent flag
// nor _consentForm.
void BriskoAdManager::ResetConsentInformation() {
    Sdk->consent.reset();
    engine().log().info("Consent information has been reset.");
}

}  // namespace game
