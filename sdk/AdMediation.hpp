#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"
#include "engine/UiRect.hpp"
#include "engine/Event.hpp"

namespace sdk {

class Services;

// Where a banner, the MREC or a full-screen ad sits on the 1280x720 reference canvas.
enum class ScreenAnchor {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};

enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, Mrec };

// Where an anchor sits on the engine's layout canvas.
engine::Anchor ui_anchor(ScreenAnchor a);
// The format as ad information names it: "INTER", "REWARDED", "APPOPEN", "BANNER", "MREC".
const char* format_name(AdFormat f);

struct AdInfo {
    std::string unit_id;
    std::string format;
    std::string network_name;
    double revenue = 0.0;  // in US dollars
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

struct SdkConfiguration {
    bool test_mode = true;
};

// Marks a UI object the ad service put on screen, with where and how large
// it sits, so a window can place it and a bot can tell an ad from the game.
class AdPanel : public engine::Component {
public:
    std::string unit_id;
    AdFormat format = AdFormat::Banner;
    ScreenAnchor anchor = ScreenAnchor::BottomCenter;
    float width = 0.0f;
    float height = 0.0f;
};

// The events of one ad format. Every event names the unit it concerns; a
// handler sees the events of every unit of its format.
struct AdChannel {
    engine::Event<const std::string&, const AdInfo&> loaded;
    engine::Event<const std::string&, const AdError&> load_failed;
    engine::Event<const std::string&, const AdInfo&> displayed;
    engine::Event<const std::string&, const AdError&, const AdInfo&> display_failed;
    engine::Event<const std::string&, const AdInfo&> clicked;
    engine::Event<const std::string&, const AdInfo&> hidden;
    engine::Event<const std::string&, const AdInfo&> revenue_paid;
    engine::Event<const std::string&, const AdReward&, const AdInfo&> received_reward;  // rewarded only
    engine::Event<const std::string&, const AdInfo&> expanded;                          // banner and MREC
    engine::Event<const std::string&, const AdInfo&> collapsed;                         // banner and MREC
};

// The simulated ad mediation service.
//
// Full-screen units (interstitial, rewarded, app-open) load on request: after
// `load_delay` seconds the unit is ready, or a load-failed event comes (when
// offline, when scripted with fail_loads, or with `no_fill`). Showing a ready
// unit puts a full-screen ad on screen: a title, a countdown and, once the
// countdown ends, a "Close" button; a rewarded ad also has a "Skip" button
// from the start, and its reward is earned only when the countdown runs out.
// The ad's displayed event and its paid impression follow the show, its
// hidden event the close. Banners and the MREC are panels at their anchor
// that fetch their own creatives once created and report one paid
// impression per creative shown; a show or hide that comes before the unit
// is created takes effect when it is.
class AdMediation {
public:
    explicit AdMediation(Services& host);

    AdChannel interstitial, banner, rewarded, mrec, app_open;
    engine::Event<const SdkConfiguration&> initialized;

    // ---- the SDK's calls
    void set_sdk_key(const std::string& key) { key_ = key; }
    void set_user_id(const std::string& id) { user_id_ = id; }
    // The initialised event follows after `init_delay`; without an SDK key it never comes.
    void initialize();
    bool is_initialized() const { return initialized_; }

    void load_interstitial(const std::string& unit) { load(unit, AdFormat::Interstitial); }
    void load_rewarded(const std::string& unit) { load(unit, AdFormat::Rewarded); }
    void load_app_open(const std::string& unit) { load(unit, AdFormat::AppOpen); }
    bool is_interstitial_ready(const std::string& unit) const { return ready(unit, AdFormat::Interstitial); }
    bool is_rewarded_ready(const std::string& unit) const { return ready(unit, AdFormat::Rewarded); }
    bool is_app_open_ready(const std::string& unit) const { return ready(unit, AdFormat::AppOpen); }
    void show_interstitial(const std::string& unit) { show(unit, AdFormat::Interstitial); }
    void show_rewarded(const std::string& unit) { show(unit, AdFormat::Rewarded); }
    void show_app_open(const std::string& unit) { show(unit, AdFormat::AppOpen); }

    void create_banner(const std::string& unit, ScreenAnchor anchor) { create_panel(unit, AdFormat::Banner, anchor); }
    void set_banner_background_color(const std::string& unit, const engine::Color& color);
    void show_banner(const std::string& unit) { set_panel_visible(unit, AdFormat::Banner, true); }
    void hide_banner(const std::string& unit) { set_panel_visible(unit, AdFormat::Banner, false); }
    void create_mrec(const std::string& unit, ScreenAnchor anchor) { create_panel(unit, AdFormat::Mrec, anchor); }
    void show_mrec(const std::string& unit) { set_panel_visible(unit, AdFormat::Mrec, true); }
    void hide_mrec(const std::string& unit) { set_panel_visible(unit, AdFormat::Mrec, false); }

    // ---- scripting
    double init_delay = 0.5;
    double load_delay = 1.0;
    double banner_refresh_seconds = 30.0;
    // Every load fails with "No fill".
    bool no_fill = false;
    // The next `count` loads of `unit` fail with `message`.
    void fail_loads(const std::string& unit, int count, const std::string& message = "No fill");
    // The next show of `unit` fails to display.
    void fail_next_display(const std::string& unit, const std::string& message = "Ad failed to display");
    std::string network_name = "Simulated Network";
    std::map<AdFormat, double> revenue{{AdFormat::Interstitial, 0.012},
                                       {AdFormat::Rewarded, 0.021},
                                       {AdFormat::AppOpen, 0.008},
                                       {AdFormat::Banner, 0.0006},
                                       {AdFormat::Mrec, 0.0011}};
    // Countdown of each full-screen format, in seconds.
    std::map<AdFormat, double> ad_seconds{
        {AdFormat::Interstitial, 5.0}, {AdFormat::Rewarded, 10.0}, {AdFormat::AppOpen, 3.0}};

    // ---- what happened, for tests and bots
    struct LoadRequest {
        std::string unit;
        double at;  // unscaled time of the request
    };
    const std::vector<LoadRequest>& load_requests() const { return load_requests_; }
    bool has_sdk_key() const { return !key_.empty(); }
    const std::string& user_id() const { return user_id_; }
    // The full-screen ad now on screen, if any.
    engine::GameObject* full_screen_ad() const { return showing_ ? showing_->root.try_get() : nullptr; }
    bool ad_on_screen() const { return full_screen_ad() != nullptr; }
    // Presses the on-screen ad's "Close" button (present once the countdown ended) or its "Skip" button.
    // Return false when there is no such button on screen.
    bool press_close();
    bool press_skip();
    bool panel_visible(const std::string& unit) const;
    engine::GameObject* panel(const std::string& unit) const;
    std::vector<std::string> panels_created() const;

    // Advances the on-screen countdown and the banners' refresh; called each frame by the host.
    void tick(float unscaled_dt);

private:
    struct FullScreenUnit {
        AdFormat format;
        bool ready = false;
    };
    struct Panel {
        AdFormat format;
        engine::Ref<engine::GameObject> root;
        bool visible = false;
        bool has_creative = false;
        bool impression_reported = false;
        double shown_for = 0.0;
        // What the panel's events hand out, kept so that a creative's events
        // every refresh build no strings (see panel_info).
        AdInfo info{};
    };
    struct Showing {
        std::string unit;
        AdFormat format = AdFormat::Interstitial;
        AdInfo info{};
        double remaining = 0.0;
        bool earned = false;
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Text> countdown;
        engine::Ref<engine::GameObject> close;
    };

    AdChannel& channel(AdFormat f);
    AdInfo info(const std::string& unit, AdFormat f) const;
    // The panel's information as info() gives it, brought up to date in place.
    const AdInfo& panel_info(const std::string& unit, Panel& p) const;
    void load(const std::string& unit, AdFormat f);
    bool ready(const std::string& unit, AdFormat f) const;
    void show(const std::string& unit, AdFormat f);
    void build_overlay(Showing& s);
    void end_countdown();
    void close(bool by_skip);
    void create_panel(const std::string& unit, AdFormat f, ScreenAnchor anchor);
    void set_panel_visible(const std::string& unit, AdFormat f, bool on);
    void fetch_creative(const std::string& unit);
    void report_panel_impression(const std::string& unit, Panel& p);
    // The reason the next load of `unit` fails, if it does.
    std::optional<std::string> load_failure(const std::string& unit);

    Services& host_;
    std::string key_;
    std::string user_id_;
    bool initializing_ = false;
    bool initialized_ = false;
    std::map<std::string, FullScreenUnit> units_;
    std::map<std::string, Panel> panels_;
    std::map<std::string, std::deque<std::string>> load_failures_;
    std::map<std::string, std::string> display_failures_;
    std::map<std::string, bool> early_visibility_;
    std::optional<Showing> showing_;
    std::vector<LoadRequest> load_requests_;
};

}  // namespace sdk
