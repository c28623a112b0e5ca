#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Ref.hpp"

namespace sdk {

class Services;

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };
// "Unknown", "NotRequired", "Required", "Obtained".
const char* status_name(ConsentStatus s);
// "Disabled", "EEA", "NotEEA".
const char* geography_name(DebugGeography g);

struct ConsentDebugSettings {
    DebugGeography debug_geography = DebugGeography::Disabled;
    std::vector<std::string> test_device_hashed_ids;
};

struct ConsentRequestParameters {
    ConsentDebugSettings debug_settings;
    bool tag_for_under_age_of_consent = false;
};

struct FormError {
    int error_code = 0;
    std::string message;
};

// A loaded consent form, as the SDK hands it out.
struct ConsentForm {
    int id = 0;
};

// The simulated user-consent service.
//
// An update decides whether consent is needed: in the EEA (the debug
// geography, or `device_in_eea` when it is disabled) it is required until
// the user has answered; elsewhere it is not required and there is no form
// to load. Showing the form puts a dialog on screen with "Consent", "Do not
// consent" and "Close" buttons: either answer makes the status obtained (the
// user has made a choice); "Close" leaves it as it was. Each callback runs
// once, later, on the main thread.
class Consent {
public:
    explicit Consent(Services& host);

    using ErrorCallback = std::function<void(const std::optional<FormError>&)>;
    using LoadCallback = std::function<void(const std::optional<ConsentForm>&, const std::optional<FormError>&)>;

    // ---- the SDK's calls
    void update(const ConsentRequestParameters& params, ErrorCallback done);
    ConsentStatus status() const { return status_; }
    void load_form(LoadCallback done);
    void show_form(const std::optional<ConsentForm>& form, ErrorCallback done);
    void reset();

    // ---- scripting
    double delay = 0.2;
    bool device_in_eea = true;
    std::optional<FormError> update_error;
    std::optional<FormError> load_error;
    // The load ends with neither a form nor an error.
    bool load_returns_nothing = false;
    std::optional<FormError> show_error;
    // Overrides the status an update leaves, or the one a dismissal leaves.
    std::optional<ConsentStatus> status_after_update;
    std::optional<ConsentStatus> status_after_dismiss;

    // ---- what happened
    int update_calls() const { return update_calls_; }
    int load_calls() const { return load_calls_; }
    int show_calls() const { return show_calls_; }
    const std::optional<ConsentRequestParameters>& last_request() const { return last_request_; }
    // The user's answer, once given: true for "Consent".
    const std::optional<bool>& consented() const { return consented_; }
    engine::GameObject* dialog() const { return dialog_.try_get(); }
    // Clicks a dialog button by name ("Consent", "DoNotConsent", "Close"); false when not on screen.
    bool press(const std::string& button);

private:
    void dismiss(std::optional<bool> answer);

    Services& host_;
    ConsentStatus status_ = ConsentStatus::Unknown;
    std::optional<bool> consented_;
    std::optional<ConsentRequestParameters> last_request_;
    int update_calls_ = 0;
    int load_calls_ = 0;
    int show_calls_ = 0;
    int next_form_id_ = 1;
    engine::Ref<engine::GameObject> dialog_;
    ErrorCallback on_dismiss_;
};

}  // namespace sdk
