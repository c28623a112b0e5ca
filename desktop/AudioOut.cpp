#include "desktop/AudioOut.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "engine/Engine.hpp"
#include "engine/Mixer.hpp"

namespace desktop {

namespace {
constexpr int kRate = engine::Mixer::kSampleRate;
// A little sound is kept queued ahead, so a late frame does not break the
// stream; more than this is dropped, so the sound never lags far behind the
// picture.
constexpr std::uint32_t kLead = kRate / 20 * sizeof(std::int16_t);
constexpr std::uint32_t kMostQueued = kRate / 5 * sizeof(std::int16_t);
}  // namespace

AudioOut::AudioOut(engine::Engine& engine) : engine_(engine) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine.log().warning(std::string("desktop: no audio device (") + SDL_GetError() + "), playing silently");
        return;
    }
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    SDL_AudioSpec got{};
    // SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device_ == 0) {
        engine.log().warning(std::string("desktop: no audio device (") + SDL_GetError() + "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    const std::vector<std::int16_t> lead(kLead / sizeof(std::int16_t), 0);
    SDL_QueueAudio(device_, lead.data(), kLead);
    SDL_PauseAudioDevice(device_, 0);
    token_ = engine.mixer().add_output([this](const float* s, std::size_t n) { queue(s, n); });
    engine.log().info(std::string("desktop: sound on ") + SDL_GetCurrentAudioDriver());
}

AudioOut::~AudioOut() {
    if (token_ >= 0) engine_.mixer().remove_output(token_);
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::queue(const float* samples, std::size_t count) {
    if (SDL_GetQueuedAudioSize(device_) > kMostQueued) return;
    buffer_.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        buffer_[i] = static_cast<std::int16_t>(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f);
    SDL_QueueAudio(device_, buffer_.data(), static_cast<std::uint32_t>(count * sizeof(std::int16_t)));
}

}  // namespace desktop
