#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

class Services;

enum class AdapterState { NotReady, Ready };
// "NotReady" or "Ready".
const char* state_name(AdapterState s);

struct AdapterStatus {
    AdapterState initialization_state = AdapterState::NotReady;
    std::string description;
};

// What the ad network hands its initialisation callback: per adapter class
// name, in a fixed order, how far that adapter got.
struct InitializationStatus {
    std::optional<std::vector<std::pair<std::string, AdapterStatus>>> adapter_status_map;
};

// The simulated ad network: it is only configured and initialised.
class AdNetwork {
public:
    explicit AdNetwork(Services& host);

    // ---- the SDK's calls
    void set_raise_ad_events_on_main_thread(bool on) { raise_events_on_main_thread = on; }
    void set_pause_app_in_background(bool on) { pause_app_in_background = on; }
    void set_request_configuration(std::vector<std::string> test_device_ids) {
        test_device_ids_ = std::move(test_device_ids);
    }
    // The callback runs once, after `init_delay`, with the status (or with none, as scripted).
    void initialize(std::function<void(const std::optional<InitializationStatus>&)> done);

    // ---- scripting
    double init_delay = 0.3;
    // The initialisation ends with no status at all.
    bool ends_without_status = false;
    // The status's adapter map; empty optional means the status carries no map.
    std::optional<std::vector<std::pair<std::string, AdapterStatus>>> adapters =
        std::vector<std::pair<std::string, AdapterStatus>>{
            {"sdk.BiddingAdapter", {AdapterState::Ready, "ready"}},
            {"sdk.WaterfallAdapter", {AdapterState::Ready, "ready"}},
        };

    // ---- what happened
    bool raise_events_on_main_thread = false;
    bool pause_app_in_background = false;
    const std::vector<std::string>& test_device_ids() const { return test_device_ids_; }
    int initialize_calls() const { return initialize_calls_; }

private:
    Services& host_;
    std::vector<std::string> test_device_ids_;
    int initialize_calls_ = 0;
};

}  // namespace sdk
