/*
 * Plays out the user-consent flow on the host's timers: each request is counted at once and its
 * outcome reported later through a callback. The expected order is update, which works out the
 * status, then load_form, which hands out a form only if that status allows one, then show_form,
 * which builds a dialog whose buttons all end in dismiss. The steps share the status and the
 * stored answer, and the scripted fields override what would otherwise be computed.
 */
#include "sdk/Consent.hpp"

#include "engine/EngineServices.hpp"
#include "engine/Ui.hpp"
#include "sdk/AdMediation.hpp"
#include "sdk/Services.hpp"

namespace sdk {

const char* status_name(ConsentStatus s) {
    switch (s) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

const char* geography_name(DebugGeography g) {
    switch (g) {
        case DebugGeography::Disabled: return "Disabled";
        case DebugGeography::EEA: return "EEA";
        case DebugGeography::NotEEA: return "NotEEA";
    }
    return "Disabled";
}

// Runs while the host is still constructing its members, before its timer list exists, so it may
// only keep the reference and must not call into the host.
Consent::Consent(Services& host) : host_(host) {}

void Consent::update(const ConsentRequestParameters& params, ErrorCallback done) {
    ++update_calls_;
    last_request_ = params;
    // The outcome is decided when the timer fires, so scripted fields changed in the meantime
    // still count. A scripted error returns before status_ is touched.
    host_.after(delay, [this, params, done = std::move(done)] {
        if (update_error) {
            if (done) done(update_error);
            return;
        }
        const DebugGeography g = params.debug_settings.debug_geography;
        // A forced geography beats the device: NotEEA with device_in_eea true gives false.
        const bool in_eea = g == DebugGeography::EEA || (g == DebugGeography::Disabled && device_in_eea);
        // The consented_ test below asks whether an answer exists, not what it was: a stored false
        // also leads to Obtained.
        if (status_after_update)
            status_ = *status_after_update;
        else if (!in_eea)
            status_ = ConsentStatus::NotRequired;
        else if (!consented_)
            status_ = ConsentStatus::Required;
        else
            status_ = ConsentStatus::Obtained;
        if (done) done(std::nullopt);
    });
}

void Consent::load_form(LoadCallback done) {
    ++load_calls_;
    host_.after(delay, [this, done = std::move(done)] {
        if (!done) return;
        if (load_returns_nothing) return done(std::nullopt, std::nullopt);
        if (load_error) return done(std::nullopt, load_error);
        // Loading before an update fails here because the status is still Unknown. Obtained
        // passes, so a user who has answered can get the form again.
        if (status_ == ConsentStatus::NotRequired || status_ == ConsentStatus::Unknown)
            return done(std::nullopt, FormError{1, "No available form for this user"});
        done(ConsentForm{next_form_id_++}, std::nullopt);
    });
}

void Consent::show_form(const std::optional<ConsentForm>& form, ErrorCallback done) {
    ++show_calls_;
    // Takes its own copy of done, which leaves the original free to be moved into on_dismiss_ when
    // the dialog does open.
    auto fail = [this, done](FormError error) {
        host_.after(delay, [done, error] {
            if (done) done(error);
        });
    };
    if (show_error) return fail(*show_error);
    if (!form) return fail(FormError{2, "No consent form was loaded"});
    if (dialog_) return fail(FormError{3, "The consent form is already on screen"});

    engine::EngineServices& e = host_.engine();
    const int ui = e.layers().index("UI");
    engine::GameObject& root = e.create("ConsentDialog");
    root.set_layer(ui);
    // A scene load would otherwise remove the dialog, and the caller's callback, which waits for a
    // button, would never run.
    e.dont_destroy_on_load(root);
    auto& mark = root.add_component<AdPanel>();
    mark.anchor = ScreenAnchor::Centered;
    mark.width = 640.0f;
    mark.height = 480.0f;
    root.add_component<engine::UiRect>(engine::Anchor::Center, 0.0f, 0.0f, mark.width, mark.height);
    root.add_component<engine::Image>();
    auto text = [&](const char* name, const char* words) {
        engine::GameObject& o = e.create(name, &root);
        o.set_layer(ui);
        o.add_component<engine::Text>().text = words;
    };
    text("Title", "We value your privacy");
    text("Body",
         "We and our partners use your device's identifier to show you personalised ads and to measure them. "
         "You can change your choice at any time in the settings.");
    // The choice the form asks for stands out; the others are plain grey
    // buttons, each one visibly a button on the white dialog.
    auto button = [&](const char* name, const char* label, std::optional<bool> answer) {
        engine::GameObject& o = e.create(name, &root);
        o.set_layer(ui);
        // Comparing an empty optional with true gives false, so Close is grey like the refusal.
        const bool primary = answer == true;
        o.add_component<engine::Image>().color =
            primary ? engine::Color{0.16f, 0.42f, 0.86f, 1.0f} : engine::Color{0.86f, 0.88f, 0.92f, 1.0f};
        auto& caption = o.add_component<engine::Text>();
        caption.text = label;
        caption.color = primary ? engine::Color::white() : engine::Color::black();
        o.add_component<engine::Button>().on_click.add_persistent_listener([this, answer] { dismiss(answer); });
    };
    button("Consent", "Consent", true);
    button("DoNotConsent", "Do not consent", false);
    button("Close", "Close", std::nullopt);
    dialog_ = &root;
    on_dismiss_ = std::move(done);
}

void Consent::dismiss(std::optional<bool> answer) {
    if (auto* root = dialog_.try_get()) host_.engine().destroy(*root);
    dialog_ = nullptr;
    if (answer) {
        consented_ = answer;
        status_ = ConsentStatus::Obtained;
    }
    if (status_after_dismiss) status_ = *status_after_dismiss;
    // Even a zero delay goes through the timers, so the callback runs after the click has been
    // handled and sees the final status.
    host_.after(0.0, [done = std::move(on_dismiss_)] {
        if (done) done(std::nullopt);
    });
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    on_dismiss_ = nullptr;
}

bool Consent::press(const std::string& button) {
    auto* root = dialog_.try_get();
    auto* o = root ? root->find_child(button) : nullptr;
    auto* b = o ? o->get_component<engine::Button>() : nullptr;
    if (!b) return false;
    b->click();
    return true;
}

// Forgets the status and the answer only; counters, the last request, scripted fields and an open
// dialog stay.
void Consent::reset() {
    status_ = ConsentStatus::Unknown;
    consented_.reset();
}

}  // namespace sdk
