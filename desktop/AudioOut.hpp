#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Engine;
}

namespace desktop {

// The game's mix on the computer's sound device, for as long as the window
// is open. Without a device (a server, a build machine) the window plays on
// silently and says so in one log line.
class AudioOut {
public:
    // SDL itself must be up already; the audio part is started here.
    explicit AudioOut(engine::Engine& engine);
    ~AudioOut();
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;

    bool open() const { return device_ != 0; }

private:
    void queue(const float* samples, std::size_t count);

    engine::Engine& engine_;
    std::uint32_t device_ = 0;
    int token_ = -1;
    std::vector<std::int16_t> buffer_;
};

}  // namespace desktop
