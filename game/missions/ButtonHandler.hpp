#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"
#include "engine/Ui.hpp"

namespace game {

// The mission prompt's Yes button, shared by every checkpoint mission: each
// mission rewires it to itself when the player reaches its start volume.
class ButtonHandler : public engine::Behaviour {
public:
    ButtonHandler() = default;
    ButtonHandler(const ButtonHandler&) = default;
    ~ButtonHandler() override;

    // Set when the behaviour is created; cleared when it goes.
    static ButtonHandler* instance;
    engine::Ref<engine::Button> btn_yes{"btn_yes"};

    void awake() override;
    void on_destroy() override;
};

}  // namespace game
