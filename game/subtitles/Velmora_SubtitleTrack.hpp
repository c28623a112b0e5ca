#pragma once

#include "engine/Sequencer.hpp"

namespace game {

// A track of subtitle clips, bound per scene to one text label.
class Velmora_SubtitleTrack : public engine::Track {
public:
    // Only subtitle clips go on this track.
    bool accepts(const engine::Clip& clip) const override;
    engine::PlayableNode& create_mixer(engine::PlayableGraph& graph, engine::GameObject& owner,
                                       int inputCount) const override;
};

}  // namespace game
