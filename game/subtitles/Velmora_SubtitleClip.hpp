#pragma once

#include <string>

#include "engine/Sequencer.hpp"

namespace game {

// A subtitle clip placed on a subtitle track, with its start, duration and ramps.
class Velmora_SubtitleClip : public engine::Clip {
public:
    std::string subtitleText;

    // A subtitle node with no inputs, holding a copy of the text.
    engine::PlayableNode& create_node(engine::PlayableGraph& graph, engine::GameObject& owner) const override;
};

}  // namespace game
