#pragma once

#include "engine/Behaviour.hpp"

namespace game {

// Sits on the reward screens' objects. Rewards are granted by the ad facade
// when a rewarded ad closes, so this behaviour has nothing of its own to do.
class RewardHandler : public engine::Behaviour {};

}  // namespace game
