#pragma once

#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Routine.hpp"
#include "engine/Ui.hpp"

namespace game {

// The consent screen of the boot scene: a progress bar that fills over
// `waitTime` and then submits the form, and two groups of tick boxes for the
// age group and the geography. Submission runs the ad mediation manager's
// consent flow when the ad stack is configured, and goes straight to the
// post-boot route otherwise.
class ToolKit_Consent_Form : public engine::Behaviour {
public:
    ToolKit_Consent_Form() = default;
    ToolKit_Consent_Form(const ToolKit_Consent_Form&) = default;
    ~ToolKit_Consent_Form() override;

    static ToolKit_Consent_Form* Instance;

    float waitTime = 5.0f;
    // Option 1 means under the age of consent.
    engine::Ref<engine::Dropdown> SelectChildUserDropdown{"SelectChildUserDropdown"};
    // The consent service's debug geography: 0 disabled, 1 EEA, 2 not EEA.
    engine::Ref<engine::Dropdown> SelectDebugGeographyDropdown{"SelectDebugGeographyDropdown"};
    int ageConsent = 0;
    // One tick box per option; child 1 of each is its tick mark.
    std::vector<engine::Ref<engine::GameObject>> ageConsentCheckbox;
    int geographyConsent = 0;
    std::vector<engine::Ref<engine::GameObject>> geographyCheckbox;
    engine::Ref<engine::Image> progressBar{"progressBar"};
    // Shown when the consent dialog was closed without an answer, so the
    // player can open it again instead of waiting on this screen; optional.
    engine::Ref<engine::GameObject> tryAgainButton{"tryAgainButton"};

    void awake() override;
    void start() override;
    void on_destroy() override;

    void Age_Consent(int Id);
    void Geography_Consent(int Id);
    void Submit_Consent_Form();
    // The flow ended with consent still missing: offer the consent dialog again.
    void Offer_Try_Again();
    engine::Routine loadingBar(float waitTime);
};

}  // namespace game
