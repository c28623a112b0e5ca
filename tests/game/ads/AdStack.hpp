#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/Engine.hpp"
#include "engine/Store.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ads/BriskoAdManager.hpp"
#include "game/ads/BriskoAnalytics.hpp"
#include "game/ads/Ids.hpp"
#include "game/ads/ToolKit_Consent_Form.hpp"
#include "scenes/boot/AdObjects.hpp"
#include "sdk/Services.hpp"
#include "support/World.hpp"

namespace testing_support {

// A boot-like scene with the real ad stack on the simulated services: the ad
// object of the boot scene and, when asked for, the consent screens under a
// privacy-policy object. Nothing has run yet when the constructor returns,
// so a test scripts the services (or takes the device offline) first and
// then steps; ready() runs until every full-screen unit has loaded.
struct AdStack {
    World w;
    scenes::AdObjects ads;
    engine::GameObject* privacy_policy = nullptr;
    game::ToolKit_Consent_Form* form = nullptr;

    // `store_file`: a progress store on disk instead of in memory (analytics then writes its file beside it).
    explicit AdStack(bool with_consent_screens = false, const std::filesystem::path& store_file = {}) {
        if (!store_file.empty()) w->set_store(std::make_unique<engine::Store>(w.log(), store_file));
        w.build([&](engine::EngineServices& e) {
            ads = scenes::build_ad_objects(e);
            if (with_consent_screens) {
                privacy_policy = &e.create("PrivacyPolicy");
                form = scenes::build_consent_screens(e, *privacy_policy).get_component<game::ToolKit_Consent_Form>();
            }
        });
    }

    sdk::Services& sdk() { return *ads.sdk; }
    sdk::AdMediation& mediation() { return ads.sdk->mediation; }
    game::BriskoAdManager& manager() { return *ads.manager; }
    game::AdManager& facade() { return *ads.facade; }
    game::Ids& ids() { return *ads.ids; }

    void offline() { w->device().reachability = engine::Reachability::NotReachable; }
    // SDKs started and the first loads done (the defaults take about 1.5 s).
    void ready() { w.run_for(2.0); }

    int load_requests(const std::string& unit) const {
        int n = 0;
        for (const auto& r : ads.sdk->mediation.load_requests())
            if (r.unit == unit) ++n;
        return n;
    }
    bool popup() { return w->find("NoVideo") != nullptr; }
    int popups() {
        int n = 0;
        for (const auto& o : w->objects())
            if (!o->destroyed() && o->name() == "NoVideo") ++n;
        return n;
    }
    // Runs until the ad on screen has counted down, so its Close button is there.
    void watch_to_the_end() {
        for (int i = 0; i < 60 * 30 && !close_button_shown(); ++i) w.step();
    }
    bool close_button_shown() {
        auto* ad = mediation().full_screen_ad();
        auto* close = ad ? ad->find_child("Close") : nullptr;
        return close && close->active_self();
    }
};

// A fresh directory for a file store, removed with the object.
struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name) {
        path = std::filesystem::temp_directory_path() /
               (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path store_file() const { return path / engine::Store::file_name; }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

}  // namespace testing_support
