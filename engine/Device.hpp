#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// Sleep timeout value meaning the screen never dims.
inline constexpr int kNeverSleep = -1;

// The device the game runs on. Every value is settable so tests can play any device.
class Device {
public:
    int sleep_timeout = -2;  // system setting until the game sets one
    int system_memory_mb = 4096;
    Reachability reachability = Reachability::ViaLocalAreaNetwork;
    std::string unique_id = "brisko-device-0";
    int screen_width = 1920;
    int screen_height = 1080;
    // A phone's touch screen; false on a desktop, where the player has a
    // keyboard and a mouse instead of on-screen driving controls.
    bool touch_screen = true;

    int quality_level() const { return quality_; }
    bool quality_expensive_changes() const { return quality_expensive_; }
    // Levels are 0..3; an out-of-range level is clamped.
    void set_quality_level(int level, bool apply_expensive_changes = true) {
        quality_ = level < 0 ? 0 : (level > 3 ? 3 : level);
        quality_expensive_ = apply_expensive_changes;
    }

    // Hands an address to the operating system's opener. The address is passed
    // as one argument to a program, never through a shell, so it cannot become
    // a command. Tests replace the opener to record addresses.
    void open_url(const std::string& address);
    std::function<void(const std::string&)> url_opener;
    std::vector<std::string> opened_urls;

    // Asks the game loop to stop at the end of the frame.
    void quit() { quit_requested = true; }
    bool quit_requested = false;

private:
    int quality_ = 3;
    bool quality_expensive_ = true;
};

}  // namespace engine
