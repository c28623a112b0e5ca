// The services every engine holds, and the error boundary of a hook.

#include "engine/EngineServices.hpp"

#include <filesystem>
#include <typeinfo>

#include "engine/Audio.hpp"
#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Mixer.hpp"
#include "engine/Physics.hpp"
#include "engine/Sequencer.hpp"
#include "engine/Store.hpp"

namespace engine {

// ---------------------------------------------------------------- layers

Layers::Layers() {
    // Slots 3, 6 and 7 stay unnamed, and add never fills them because it starts at 8.
    names_[0] = "Default";
    names_[1] = "TransparentFX";
    names_[2] = "Ignore Raycast";
    names_[4] = "Water";
    names_[5] = "UI";
}

int Layers::index(std::string_view name) const {
    // Unnamed slots are skipped, so an empty name gives -1 rather than 3.
    for (int i = 0; i < 32; ++i)
        if (!names_[i].empty() && names_[i] == name) return i;
    return -1;
}

const std::string& Layers::name(int index) const {
    // Gives the returned reference something lasting to refer to when the index is out of range.
    static const std::string none;
    return (index >= 0 && index < 32) ? names_[index] : none;
}

int Layers::add(std::string name) {
    // A name already present keeps its number, so adding UI returns 5. Once slots 8 to 31 are all
    // taken, a new name gets -1.
    if (int i = index(name); i >= 0) return i;
    for (int i = 8; i < 32; ++i)
        if (names_[i].empty()) {
            names_[i] = std::move(name);
            return i;
        }
    return -1;
}

// ---------------------------------------------------------------- services

EngineServices::EngineServices()
    : input_(std::make_unique<Input>()),
      audio_listener_(std::make_unique<AudioListener>()),
      mixer_(std::make_unique<Mixer>()),
      store_(std::make_unique<Store>(log_, std::filesystem::path{})) {}

// Defined here, where the types held by unique_ptr are complete; the header only names them.
EngineServices::~EngineServices() = default;

// Made on first use, so an engine without cutscenes carries none.
Sequencer& EngineServices::sequencer() {
    if (!sequencer_) sequencer_ = std::make_unique<Sequencer>(static_cast<Engine&>(*this));
    return *sequencer_;
}

// Called from catch handlers and noexcept, so an exception raised while building the line is
// swallowed; letting it out would end the program. A non-null component must still be alive, as
// its type and object are read.
void EngineServices::report(const char* what, const Component* where, const char* error) noexcept {
    try {
        std::string line = what;
        if (where) {
            line += " in ";
            line += detail::demangle(typeid(*where).name());
            if (where->object_) {
                line += " on '";
                line += where->object_->name();
                line += "'";
            }
        }
        line += ": ";
        line += error;
        log_.error(line);
    } catch (...) {}
}

}  // namespace engine
