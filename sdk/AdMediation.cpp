/*
 * Plays the part of an ad SDK inside the engine: loads are timers, a full-screen ad is an overlay
 * with a countdown, and banners are small panels that fetch a new creative at intervals. A
 * full-screen unit goes from initialize to load, then show, then tick runs the countdown until
 * close. Outcomes come back as events on the channel for the ad's format, raised through the
 * host's guard and from its timers in most cases. At most one full-screen ad is on screen at a
 * time, while panels live on independently by unit name. Failures can be queued in advance to
 * exercise the callers' error paths.
 */
#include "sdk/AdMediation.hpp"

#include <cmath>
#include <string>

#include "engine/EngineServices.hpp"
#include "sdk/Services.hpp"

namespace sdk {

namespace {

constexpr float kCanvasWidth = 1280.0f;
constexpr float kCanvasHeight = 720.0f;

const char* title_of(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "Advertisement";
        case AdFormat::Rewarded: return "Rewarded video: watch to the end to earn your reward";
        case AdFormat::AppOpen: return "Welcome back! A word from our sponsor";
        case AdFormat::Banner: return "Ad";
        case AdFormat::Mrec: return "Sponsored";
    }
    return "Ad";
}

// Creates an object on the UI layer; a null parent makes it a root, as the overlay and the panels
// are.
engine::GameObject& ui_object(engine::EngineServices& e, const std::string& name, engine::GameObject* parent) {
    engine::GameObject& o = e.create(name, parent);
    o.set_layer(e.layers().index("UI"));
    return o;
}

}  // namespace

const char* format_name(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "INTER";
        case AdFormat::Rewarded: return "REWARDED";
        case AdFormat::AppOpen: return "APPOPEN";
        case AdFormat::Banner: return "BANNER";
        case AdFormat::Mrec: return "MREC";
    }
    return "UNKNOWN";
}

AdMediation::AdMediation(Services& host) : host_(host) {}

// Returns the channel itself, not a copy, so raising an event reaches the listeners registered on
// it. A value outside the enum falls back to the interstitial channel.
AdChannel& AdMediation::channel(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return interstitial;
        case AdFormat::Rewarded: return rewarded;
        case AdFormat::AppOpen: return app_open;
        case AdFormat::Banner: return banner;
        case AdFormat::Mrec: return mrec;
    }
    return interstitial;
}

// Builds a fresh description from the current network name and revenue table; a format with no
// revenue entry reports 0.0.
AdInfo AdMediation::info(const std::string& unit, AdFormat f) const {
    const auto r = revenue.find(f);
    return AdInfo{unit, format_name(f), network_name, r == revenue.end() ? 0.0 : r->second};
}

// Refills the panel's own AdInfo and returns a reference to it. The next call for the same panel
// overwrites it, so a listener that keeps the data must copy it.
const AdInfo& AdMediation::panel_info(const std::string& unit, Panel& p) const {
    // A test may change the network's name or a format's revenue between
    // creatives: assigned afresh each time, into strings that keep their room.
    const auto r = revenue.find(p.format);
    p.info.unit_id = unit;
    p.info.format = format_name(p.format);
    p.info.network_name = network_name;
    p.info.revenue = r == revenue.end() ? 0.0 : r->second;
    return p.info;
}

void AdMediation::initialize() {
    // Calls made while the start is pending or after it has finished do nothing, so the
    // initialised event is raised once.
    if (initialized_ || initializing_) return;
    // Neither flag has been set yet, so a call made after a key is supplied can still start the
    // SDK.
    if (key_.empty()) {
        host_.engine().log().error("ad mediation: no SDK key was set; the SDK does not start");
        return;
    }
    initializing_ = true;
    host_.after(init_delay, [this] {
        // Both flags change before the event is raised, so a listener can call load straight away
        // without being turned down as too early.
        initializing_ = false;
        initialized_ = true;
        const SdkConfiguration config;
        initialized.invoke_guarded([this](auto&& f) { host_.guarded("ad mediation initialised event", f); }, config);
    });
}

// Queues failures that later load attempts of the unit use up one at a time. With count 2 the next
// two online attempts fail with this message and the third is decided by no_fill. Repeated calls
// add to the queue; a count of zero or less adds nothing.
void AdMediation::fail_loads(const std::string& unit, int count, const std::string& message) {
    for (int i = 0; i < count; ++i) load_failures_[unit].push_back(message);
}

// Holds one message per unit, so a second call before the next show replaces the first.
void AdMediation::fail_next_display(const std::string& unit, const std::string& message) {
    display_failures_[unit] = message;
}

// Decides the outcome of one load attempt, for full-screen units and panels alike; an empty result
// means success. The order matters: being offline is checked first and leaves queued failures
// untouched, so two queued failures are still two when the network returns.
std::optional<std::string> AdMediation::load_failure(const std::string& unit) {
    if (!host_.online()) return std::string("No network connection");
    auto it = load_failures_.find(unit);
    if (it != load_failures_.end() && !it->second.empty()) {
        // The message is moved out before its slot is removed, since popping destroys the string.
        std::string why = std::move(it->second.front());
        it->second.pop_front();
        return why;
    }
    if (no_fill) return std::string("No fill");
    return std::nullopt;
}

// ---------------------------------------------------------------- full-screen units

void AdMediation::load(const std::string& unit, AdFormat f) {
    // Recorded before the check below, so requests made too early are in the list too. Such a
    // request raises no event, just a warning in the log.
    load_requests_.push_back({unit, host_.now()});
    if (!initialized_) {
        host_.engine().log().warning("ad mediation: load of unit " + unit + " before the SDK was initialised");
        return;
    }
    // An existing entry is left as it is, so reloading a unit does not clear its ready flag or
    // change its format.
    units_.try_emplace(unit, FullScreenUnit{f});
    // The outcome is settled when the timer fires, not when the load is requested: a network lost
    // during the delay makes the load fail.
    host_.after(load_delay, [this, unit, f] {
        if (auto why = load_failure(unit)) {
            const AdError error{204, *why};
            channel(f).load_failed.invoke_guarded([this](auto&& h) { host_.guarded("ad load-failed event", h); }, unit,
                                                  error);
            return;
        }
        // Set before the loaded event so that a listener can show the ad from inside its handler.
        units_.at(unit).ready = true;
        channel(f).loaded.invoke_guarded([this](auto&& h) { host_.guarded("ad loaded event", h); }, unit,
                                         info(unit, f));
    });
}

// The format has to match the one the unit was first loaded with; an unknown unit is not ready.
bool AdMediation::ready(const std::string& unit, AdFormat f) const {
    const auto it = units_.find(unit);
    return it != units_.end() && it->second.format == f && it->second.ready;
}

void AdMediation::show(const std::string& unit, AdFormat f) {
    // Taken once and copied into the callbacks, so the events of one showing all report the same
    // network and revenue even if those settings change while the ad is up.
    const AdInfo ad = info(unit, f);
    // A refused show is reported through the display-failed event, posted to the host's timer;
    // show itself returns nothing to the caller.
    auto fail = [this, unit, f, ad](std::string why) {
        host_.after(0.0, [this, unit, f, ad, why] {
            channel(f).display_failed.invoke_guarded([this](auto&& h) { host_.guarded("ad display-failed event", h); },
                                                     unit, AdError{-1, why}, ad);
        });
    };
    if (!ready(unit, f)) return fail("The ad is not ready");
    // This comes before the ready flag is cleared, so an ad refused because another is on screen
    // stays loaded and can be shown later. A planned display failure, below, does use up the load.
    if (showing_) return fail("Another ad is already on screen");
    units_.at(unit).ready = false;  // a loaded ad shows once
    if (auto it = display_failures_.find(unit); it != display_failures_.end()) {
        std::string why = std::move(it->second);
        display_failures_.erase(it);
        return fail(why);
    }

    showing_.emplace(Showing{});
    showing_->unit = unit;
    showing_->format = f;
    showing_->info = ad;
    // A format without an entry runs for 5 seconds.
    showing_->remaining = ad_seconds.count(f) ? ad_seconds.at(f) : 5.0;
    build_overlay(*showing_);
    // Posted after the overlay exists, so a listener for the displayed event finds the ad on
    // screen. Displayed is raised before revenue paid.
    host_.after(0.0, [this, unit, f, ad] {
        auto guard = [this](auto&& h) { host_.guarded("ad event", h); };
        channel(f).displayed.invoke_guarded(guard, unit, ad);
        channel(f).revenue_paid.invoke_guarded(guard, unit, ad);
    });
}

engine::Anchor ui_anchor(ScreenAnchor a) {
    switch (a) {
        case ScreenAnchor::TopLeft: return engine::Anchor::TopLeft;
        case ScreenAnchor::TopCenter: return engine::Anchor::Top;
        case ScreenAnchor::TopRight: return engine::Anchor::TopRight;
        case ScreenAnchor::Centered: return engine::Anchor::Center;
        case ScreenAnchor::CenterLeft: return engine::Anchor::Left;
        case ScreenAnchor::CenterRight: return engine::Anchor::Right;
        case ScreenAnchor::BottomLeft: return engine::Anchor::BottomLeft;
        case ScreenAnchor::BottomCenter: return engine::Anchor::Bottom;
        case ScreenAnchor::BottomRight: return engine::Anchor::BottomRight;
    }
    return engine::Anchor::Center;
}

// Creates the overlay's objects and stores the ones needed later in the record passed in. Those
// are references tested before each use, as the objects may have been destroyed in the meantime.
void AdMediation::build_overlay(Showing& s) {
    engine::EngineServices& e = host_.engine();
    engine::GameObject& root = ui_object(e, "FullScreenAd", nullptr);
    // The ad stays on screen across a scene load, as it would over the whole app.
    e.dont_destroy_on_load(root);
    auto& mark = root.add_component<AdPanel>();
    mark.unit_id = s.unit;
    mark.format = s.format;
    mark.anchor = ScreenAnchor::Centered;
    mark.width = kCanvasWidth;
    mark.height = kCanvasHeight;
    root.add_component<engine::UiRect>(engine::Anchor::Center, 0.0f, 0.0f, 0.0f, 0.0f);  // the whole screen
    root.add_component<engine::Image>().color = engine::Color{0.05f, 0.05f, 0.1f, 1.0f};

    auto& title = ui_object(e, "Title", &root).add_component<engine::Text>();
    title.text = title_of(s.format);
    title.color = engine::Color::white();
    auto& countdown = ui_object(e, "Countdown", &root).add_component<engine::Text>();
    countdown.color = engine::Color::white();
    // Rounded up, so 4.2 seconds left reads "5" and the count does not show 0 while time remains.
    countdown.text = std::to_string(static_cast<int>(std::ceil(s.remaining)));

    engine::GameObject& close_button = ui_object(e, "Close", &root);
    close_button.add_component<engine::Image>();
    close_button.add_component<engine::Text>().text = "Close";
    close_button.add_component<engine::Button>().on_click.add_persistent_listener([this] { close(false); });
    // Hidden until end_countdown turns it on. press_close looks the button up by the name "Close",
    // so the name is part of the contract.
    close_button.set_active(false);

    // Skip exists for rewarded ads alone and closes early without a reward. end_countdown and
    // press_skip find it by name.
    if (s.format == AdFormat::Rewarded) {
        engine::GameObject& skip = ui_object(e, "Skip", &root);
        skip.add_component<engine::Image>();
        skip.add_component<engine::Text>().text = "Skip (no reward)";
        skip.add_component<engine::Button>().on_click.add_persistent_listener([this] { close(true); });
    }
    s.root = &root;
    s.countdown = &countdown;
    s.close = &close_button;
}

// Needs to be called regularly with unscaled time, so that a paused or slowed game does not hold
// up the countdown or the panel refresh.
void AdMediation::tick(float unscaled_dt) {
    // The test on the remaining time lets end_countdown run once per ad: with 0.5 left, a step of
    // 0.6 gives -0.1, end_countdown sets it to 0, and later ticks pass by.
    if (showing_ && showing_->remaining > 0.0) {
        showing_->remaining -= unscaled_dt;
        if (showing_->remaining <= 0.0) {
            end_countdown();
        } else if (auto* text = showing_->countdown.try_get()) {
            text->text = std::to_string(static_cast<int>(std::ceil(showing_->remaining)));
        }
    }
    for (auto& [unit, p] : panels_) {
        if (!p.visible) continue;
        // Visible time alone counts towards a refresh. The counter restarts from zero rather than
        // carrying the excess over, so an interval can run long by up to one step.
        p.shown_for += unscaled_dt;
        if (p.shown_for >= banner_refresh_seconds) {
            p.shown_for = 0.0;
            fetch_creative(unit);
        }
    }
}

// Requires an ad on screen, as it reads showing_ without a test. It swaps Skip for Close and, for
// a rewarded ad, posts the reward, so the reward is due from the end of the countdown and not from
// the closing.
void AdMediation::end_countdown() {
    Showing& s = *showing_;
    s.remaining = 0.0;
    if (auto* text = s.countdown.try_get()) text->text = "";
    if (auto* button = s.close.try_get()) button->set_active(true);
    if (auto* skip = s.root ? s.root->find_child("Skip") : nullptr) skip->set_active(false);
    if (s.format == AdFormat::Rewarded) {
        s.earned = true;
        // Unit and info are copied into the callback because the ad may be closed, and its record
        // cleared, before the timer runs.
        host_.after(0.0, [this, unit = s.unit, ad = s.info] {
            rewarded.received_reward.invoke_guarded([this](auto&& h) { host_.guarded("ad reward event", h); }, unit,
                                                    AdReward{"coins", 1}, ad);
        });
    }
}

// Ends the ad on screen, by its close button or by Skip. Skip may end it during the countdown, in
// which case no reward is posted; the hidden event follows either way.
void AdMediation::close(bool by_skip) {
    if (!showing_) return;
    if (!by_skip && showing_->remaining > 0.0) return;  // the close button is not there yet
    // The record is moved out and cleared before the hidden event is posted, so a listener can
    // show the next ad at once and a second close finds nothing to do.
    Showing s = std::move(*showing_);
    showing_.reset();
    if (auto* root = s.root.try_get()) host_.engine().destroy(*root);
    host_.after(0.0, [this, s] {
        channel(s.format).hidden.invoke_guarded([this](auto&& h) { host_.guarded("ad hidden event", h); }, s.unit,
                                                s.info);
    });
}

// Presses the button as a player would, through its click event. Returns false when there is no ad
// or the countdown is still hiding the button.
bool AdMediation::press_close() {
    auto* root = full_screen_ad();
    auto* button = root ? root->find_child("Close") : nullptr;
    if (!button || !button->active_self()) return false;
    button->get_component<engine::Button>()->click();
    return true;
}

// False as well for formats without a Skip button, and once the countdown has ended and hidden it.
bool AdMediation::press_skip() {
    auto* root = full_screen_ad();
    auto* button = root ? root->find_child("Skip") : nullptr;
    if (!button || !button->active_self()) return false;
    button->get_component<engine::Button>()->click();
    return true;
}

// ---------------------------------------------------------------- banners and the MREC

void AdMediation::create_panel(const std::string& unit, AdFormat f, ScreenAnchor anchor) {
    // A second creation is ignored, so the first format and anchor stay.
    if (panels_.count(unit)) return;
    engine::EngineServices& e = host_.engine();
    engine::GameObject& root = ui_object(e, f == AdFormat::Mrec ? "MrecAd" : "BannerAd", nullptr);
    e.dont_destroy_on_load(root);
    auto& mark = root.add_component<AdPanel>();
    mark.unit_id = unit;
    mark.format = f;
    mark.anchor = anchor;
    // 300 by 250 for the medium rectangle, 320 by 50 for any other format.
    mark.width = f == AdFormat::Mrec ? 300.0f : 320.0f;
    mark.height = f == AdFormat::Mrec ? 250.0f : 50.0f;
    root.add_component<engine::UiRect>(ui_anchor(anchor), 0.0f, 0.0f, mark.width, mark.height);
    root.add_component<engine::Image>();
    auto& text = ui_object(e, "Text", &root).add_component<engine::Text>();
    text.text = title_of(f);
    root.set_active(false);
    // The entry must exist before the next call, since fetch_creative looks the unit up and
    // returns if it is not found.
    panels_.emplace(unit, Panel{f, &root});
    fetch_creative(unit);
    // Applies a show or hide requested before the panel existed. The request is erased first, so
    // it takes effect once.
    if (auto early = early_visibility_.find(unit); early != early_visibility_.end()) {
        const bool on = early->second;
        early_visibility_.erase(early);
        set_panel_visible(unit, f, on);
    }
}

void AdMediation::fetch_creative(const std::string& unit) {
    // Panels are never taken away, so the timer holds the panel's own name,
    // which a timer's call keeps without a copy (or an allocation).
    const auto at = panels_.find(unit);
    if (at == panels_.end()) return;
    // Points at the key inside the map entry. If entries were ever erased, timers still pending
    // would be left with a dangling pointer.
    const std::string* name = &at->first;
    host_.after(load_delay, [this, name] {
        const std::string& unit = *name;
        auto it = panels_.find(unit);
        if (it == panels_.end()) return;
        Panel& p = it->second;
        auto guard = [this](auto&& h) { host_.guarded("ad panel event", h); };
        if (auto why = load_failure(unit)) {
            channel(p.format).load_failed.invoke_guarded(guard, unit, AdError{204, *why});
            // A panel keeps trying on its own.
            host_.after(banner_refresh_seconds, [this, name] { fetch_creative(*name); });
            return;
        }
        // A new creative may earn a new impression, so the reported flag is cleared. On a hidden
        // panel the impression waits until the panel is shown.
        p.has_creative = true;
        p.impression_reported = false;
        channel(p.format).loaded.invoke_guarded(guard, unit, panel_info(unit, p));
        if (p.visible) report_panel_impression(unit, p);
    });
}

// Raises revenue paid at most once per creative: hiding and showing a panel again before its next
// creative arrives does not count twice.
void AdMediation::report_panel_impression(const std::string& unit, Panel& p) {
    if (!p.has_creative || p.impression_reported) return;
    // Set before the event, so a listener that hides and shows the panel cannot cause a second
    // report.
    p.impression_reported = true;
    channel(p.format).revenue_paid.invoke_guarded([this](auto&& h) { host_.guarded("ad revenue event", h); }, unit,
                                                  panel_info(unit, p));
}

void AdMediation::set_panel_visible(const std::string& unit, AdFormat f, bool on) {
    auto it = panels_.find(unit);
    if (it == panels_.end()) {
        // Asked for before the unit exists: it takes this state when it is created.
        early_visibility_[unit] = on;
        return;
    }
    // A request naming the wrong format is ignored, so a call meant for a banner cannot toggle a
    // medium rectangle.
    if (it->second.format != f) return;
    Panel& p = it->second;
    // Repeating the current state changes nothing, and in particular does not restart the refresh
    // interval. A real change does restart it, so a panel hidden at 20 seconds begins again from 0
    // when it is next shown.
    if (p.visible == on) return;
    p.visible = on;
    p.shown_for = 0.0;
    if (auto* root = p.root.try_get()) root->set_active(on);
    if (on) report_panel_impression(unit, p);
}

// Has no effect on a unit that has no panel yet; unlike visibility, the colour is not remembered
// for later.
void AdMediation::set_banner_background_color(const std::string& unit, const engine::Color& color) {
    auto it = panels_.find(unit);
    if (it == panels_.end()) return;
    if (auto* root = it->second.root.try_get()) root->get_component<engine::Image>()->color = color;
}

// Reports the requested state, which can be true before the first creative has arrived.
bool AdMediation::panel_visible(const std::string& unit) const {
    const auto it = panels_.find(unit);
    return it != panels_.end() && it->second.visible;
}

// Null for an unknown unit and also when the panel's object no longer exists.
engine::GameObject* AdMediation::panel(const std::string& unit) const {
    const auto it = panels_.find(unit);
    return it == panels_.end() ? nullptr : it->second.root.try_get();
}

// Includes hidden panels and those still waiting for a creative.
std::vector<std::string> AdMediation::panels_created() const {
    std::vector<std::string> out;
    for (const auto& [unit, p] : panels_) out.push_back(unit);
    return out;
}

}  // namespace sdk
