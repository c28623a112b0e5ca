/*
 * Limits the track to one clip type and supplies the mixer node that reads those clips' nodes,
 * with inputCount inputs.
 */
#include "game/subtitles/Velmora_SubtitleTrack.hpp"

#include "game/subtitles/Velmora_SubtitleClip.hpp"
#include "game/subtitles/Velmora_SubtitleTrackMixer.hpp"

namespace game {

bool Velmora_SubtitleTrack::accepts(const engine::Clip& clip) const {
    // Casting the address yields null on a mismatch instead of throwing.
    return dynamic_cast<const Velmora_SubtitleClip*>(&clip) != nullptr;
}

engine::PlayableNode& Velmora_SubtitleTrack::create_mixer(engine::PlayableGraph& graph, engine::GameObject& /*owner*/,
                                                          int inputCount) const {
    return graph.create<Velmora_SubtitleTrackMixer>(inputCount);
}

}  // namespace game
