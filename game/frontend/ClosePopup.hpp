#pragma once

#include "engine/Behaviour.hpp"
#include "engine/Ref.hpp"

namespace game {

// Removes a popup for good, a quarter of a second after it is asked to.
class ClosePopup : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Popup{"Popup"};
    void Close_Popup();
};

}  // namespace game
