#pragma once

#include "engine/Sequencer.hpp"

namespace game {

// Writes the active subtitle into the bound text label each frame. Of the
// clips with a positive weight the one with the highest input index wins
// outright, text and alpha; weights are never summed. With no clip active the
// label shows an empty text, fully transparent. Anything other than a text
// label, or nothing, is left untouched.
class Velmora_SubtitleTrackMixer : public engine::PlayableNode {
public:
    void process_frame(const engine::FrameInfo& info, engine::Component* bound) override;
};

}  // namespace game
