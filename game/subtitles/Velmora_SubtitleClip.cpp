/*
 * Builds the clip's node through the graph with 0 inputs and fills in its text before handing back
 * the reference.
 */
#include "game/subtitles/Velmora_SubtitleClip.hpp"

#include "game/subtitles/Velmora_SubtitleBehaviour.hpp"

namespace game {

engine::PlayableNode& Velmora_SubtitleClip::create_node(engine::PlayableGraph& graph,
                                                        engine::GameObject& /*owner*/) const {
    auto& node = graph.create<Velmora_SubtitleBehaviour>(0);
    node.subtitleText = subtitleText;
    return node;
}

}  // namespace game
