/*
 * Builds and wires node graphs, computes clip weights and drives the playing sequences. Clips and
 * tracks create their nodes inside a graph, which owns them, so the references returned last only
 * as long as that graph. Each evaluate call advances the registered players, held as plain
 * pointers that must be removed before they die.
 */
#include "engine/Sequencer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/Engine.hpp"
#include "engine/Errors.hpp"
#include "engine/SequencePlayer.hpp"

namespace engine {

PlayableNode* PlayableNode::input(int index) const {
    if (index < 0 || index >= input_count()) return nullptr;
    return inputs_[static_cast<std::size_t>(index)].node;
}

float PlayableNode::input_weight(int index) const {
    if (index < 0 || index >= input_count()) return 0.0f;
    return inputs_[static_cast<std::size_t>(index)].weight;
}

void PlayableGraph::connect(PlayableNode& source, PlayableNode& target, int input_index) {
    // Checked before the cast below, which would turn a negative index into a huge one.
    if (input_index < 0 || input_index >= target.input_count())
        throw BadIndex("input " + std::to_string(input_index) + " is outside the " +
                       std::to_string(target.input_count()) + " inputs of the mixer");
    target.inputs_[static_cast<std::size_t>(input_index)].node = &source;
}

float Clip::weight_at(double t) const {
    // The negated comparisons also turn away NaN, and a positive duration keeps the clamp bounds
    // below in order.
    if (!(duration > 0.0) || !(t >= start) || !(t < end())) return 0.0f;
    double w = 1.0;
    const double in = std::clamp(std::isfinite(blend_in) ? blend_in : 0.0, 0.0, duration);
    const double out = std::clamp(std::isfinite(blend_out) ? blend_out : 0.0, 0.0, duration);
    // With start 2, duration 4, blend_in 1 and blend_out 2, time 2.25 gives 0.25 and time 5 gives
    // 0.5.
    if (in > 0.0) w = std::min(w, (t - start) / in);
    if (out > 0.0) w = std::min(w, (end() - t) / out);
    return static_cast<float>(std::clamp(w, 0.0, 1.0));
}

PlayableNode& Clip::create_node(PlayableGraph& graph, GameObject& /*owner*/) const {
    return graph.create<PlayableNode>(0);
}

bool Track::add_clip(std::shared_ptr<const Clip> clip) {
    if (!clip || !accepts(*clip)) return false;
    clips_.push_back(std::move(clip));
    return true;
}

PlayableNode& Track::create_mixer(PlayableGraph& graph, GameObject& /*owner*/, int input_count) const {
    return graph.create<PlayableNode>(input_count);
}

double Sequence::duration() const {
    // Starting at zero makes an empty sequence last 0 seconds.
    double d = 0.0;
    for (const auto& track : tracks)
        if (track)
            for (const auto& clip : track->clips()) d = std::max(d, clip->end());
    return d;
}

void Sequencer::add(SequencePlayer& player) {
    // A duplicate entry would advance the player twice per frame.
    if (!contains(&player)) playing_.push_back(&player);
}

void Sequencer::remove(SequencePlayer& player) { std::erase(playing_, &player); }

bool Sequencer::contains(const SequencePlayer* player) const {
    return std::find(playing_.begin(), playing_.end(), player) != playing_.end();
}

void Sequencer::evaluate(float scaled_dt) {
    if (playing_.empty()) return;
    // A track may stop or start players while it is processed: walk a copy and
    // skip whoever left in the meantime.
    running_ = playing_;
    // Players added during the pass wait for the next evaluate.
    for (SequencePlayer* p : running_)
        if (contains(p)) engine_.guarded("sequence", p, [&] { p->advance(scaled_dt); });
    running_.clear();
}

}  // namespace engine
