#pragma once

#include <string>

#include "engine/Sequencer.hpp"

namespace game {

// The run-time node of one subtitle clip. The text is copied in when the
// sequence's graph is built, so editing the clip during playback shows only
// once the graph is built again.
class Velmora_SubtitleBehaviour : public engine::PlayableNode {
public:
    std::string subtitleText;
};

}  // namespace game
