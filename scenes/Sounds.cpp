#include "scenes/Sounds.hpp"

#include <functional>
#include <map>
#include <string>

#include "engine/AudioSynth.hpp"
#include "engine/Mixer.hpp"

namespace scenes {

namespace {

namespace synth = engine::synth;

struct Recipe {
    std::string_view name;
    std::function<std::vector<float>()> make;
};

// Every sound of the game: what makes it, in one place. Shots are noise
// bursts (bigger guns duller and longer), the dry fire one faint tick, a
// reload two ticks (the magazine out, the magazine in) spread over the
// gun's reload time, an explosion a rumble, an engine a hum that its
// vehicle bends with its speed, the helicopter's rotor dull thumps that
// quicken as it spools up, and the menu's songs short looping tunes.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> table = {
        {"Pistol_fire", [] { return synth::noise_burst(0.25f, 28.0f, 0.8f, 0.9f, 11); }},
        {"AssaultRifle_fire", [] { return synth::noise_burst(0.18f, 36.0f, 0.9f, 0.85f, 12); }},
        {"Shotgun_fire", [] { return synth::noise_burst(0.45f, 12.0f, 0.5f, 1.0f, 13); }},
        {"RocketLauncher_fire", [] { return synth::noise_burst(0.7f, 5.0f, 0.2f, 0.8f, 14); }},
        {"LaserGun_fire", [] { return synth::hum(240.0f, 0.3f, 0.4f); }},
        {"dry_fire", [] { return synth::clicks(1, 0.0f, 0.05f, 0.25f); }},
        {"Pistol_reload", [] { return synth::clicks(2, 1.2f, 1.5f, 0.45f); }},
        {"AssaultRifle_reload", [] { return synth::clicks(2, 1.7f, 2.0f, 0.45f); }},
        {"Shotgun_reload", [] { return synth::clicks(2, 2.2f, 2.5f, 0.45f); }},
        {"RocketLauncher_reload", [] { return synth::clicks(2, 2.7f, 3.0f, 0.45f); }},
        {"LaserGun_reload", [] { return synth::clicks(2, 1.7f, 2.0f, 0.45f); }},
        {"explosion", [] { return synth::rumble(2.5f, 1.0f, 21); }},
        {"rocket_blast", [] { return synth::rumble(0.9f, 1.0f, 22); }},
        {"car_engine", [] { return synth::hum(60.0f, 1.0f, 0.3f); }},
        {"bike_engine", [] { return synth::hum(96.0f, 1.0f, 0.25f); }},
        {"tank_engine", [] { return synth::hum(40.0f, 1.0f, 0.35f); }},
        {"rotor", [] { return synth::chop(6.0f, 1.0f, 0.4f, 23); }},
        {"death_scream", [] { return synth::cry(620.0f, 240.0f, 1.2f, 0.5f); }},
        {"menu_theme_a",
         [] {
             return synth::tune({72, 76, 79, 76, 74, 77, 81, 77, 72, 76, 79, 84, 83, 79, 74, 0}, 0.25f, 0.3f);
         }},
        {"menu_theme_b",
         [] {
             return synth::tune({64, 0, 67, 69, 71, 69, 67, 64, 62, 0, 64, 67, 64, 62, 60, 0}, 0.3f, 0.3f);
         }},
        {"menu_theme_c",
         [] {
             return synth::tune({57, 60, 64, 69, 67, 64, 60, 62, 65, 69, 72, 69, 65, 62, 60, 0}, 0.2f, 0.3f);
         }},
    };
    return table;
}

}  // namespace

std::shared_ptr<engine::AudioClip> sound(std::string_view name) {
    // Made once per process: the samples never change, and a scene loaded
    // again (or a soak's thousandth run) reuses them.
    static std::map<std::string, std::shared_ptr<const std::vector<float>>, std::less<>> made;
    auto it = made.find(name);
    if (it == made.end()) {
        std::shared_ptr<const std::vector<float>> samples;
        for (const Recipe& r : recipes())
            if (r.name == name) samples = std::make_shared<const std::vector<float>>(r.make());
        it = made.emplace(std::string(name), std::move(samples)).first;
    }
    const float seconds = it->second ? static_cast<float>(it->second->size()) / engine::Mixer::kSampleRate : 1.0f;
    return std::make_shared<engine::AudioClip>(std::string(name), seconds, it->second);
}

std::vector<std::string_view> sound_names() {
    std::vector<std::string_view> names;
    for (const Recipe& r : recipes()) names.push_back(r.name);
    return names;
}

}  // namespace scenes
