#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// Kept for the scene objects that carry it; it has no fields and does nothing.
class ChepiMaster : public engine::Behaviour {};

}  // namespace game
