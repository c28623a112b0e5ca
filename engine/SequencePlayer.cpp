/*
 * Turns a sequence into a graph of playable nodes and steps it through time. play() builds a mixer
 * with its clip nodes for each track and registers with the engine's sequencer; advance() then
 * moves the clock, and evaluate() feeds clip weights and local times to the mixers, which drive
 * the bound components. Stop requests and the end of the sequence lead to finish_stop(), which
 * takes the graph down and fires on_stopped.
 */
#include "engine/SequencePlayer.hpp"

#include <cmath>

#include "engine/EngineServices.hpp"

namespace engine {

// Copying bindings_ runs each Ref's copy constructor, which registers it with an active CopyScope,
// so bindings inside a template can be re-pointed at the copy.
SequencePlayer::SequencePlayer(const SequencePlayer& o)
    : Behaviour(o),
      sequence(o.sequence),
      play_on_awake(o.play_on_awake),
      wrap_mode(o.wrap_mode),
      on_stopped(o.on_stopped),
      bindings_(o.bindings_) {}

SequencePlayer::~SequencePlayer() {
    // Normally stopped by its disable hook already; never leave the phase a dangling player.
    if (playing_) engine().sequencer().remove(*this);
}

void SequencePlayer::set_binding(const Track& track, Component* target) {
    for (auto& [t, ref] : bindings_)
        if (t == &track) {
            ref.reset(target);
            return;
        }
    bindings_.emplace_back(&track, Ref<Component>(target));
}

Component* SequencePlayer::binding(const Track& track) const {
    for (const auto& [t, ref] : bindings_)
        if (t == &track) {
            Component* c = ref.try_get();
            // A destroyed object may still be held in memory, so a live reference alone is not
            // enough.
            if (!c || c->game_object().destroyed()) return nullptr;
            return c;
        }
    return nullptr;
}

void SequencePlayer::play() {
    if (!sequence) throw MissingReference("the sequence player has no sequence to play");
    if (!game_object().active_in_hierarchy() || !enabled())
        throw std::logic_error("a sequence cannot play on a switched-off object");
    if (playing_) stop();

    // Build into locals first: a clip or track that fails leaves nothing half made.
    auto graph = std::make_unique<PlayableGraph>();
    std::vector<TrackNodes> tracks;
    for (const auto& track : sequence->tracks) {
        if (!track) continue;
        const auto& clips = track->clips();
        TrackNodes nodes{track.get(), nullptr, {}};
        for (const auto& clip : clips) nodes.clips.emplace_back(clip.get(), &clip->create_node(*graph, game_object()));
        nodes.mixer = &track->create_mixer(*graph, game_object(), static_cast<int>(clips.size()));
        // Input i must belong to clip i: evaluate() writes weights by that index.
        for (std::size_t i = 0; i < nodes.clips.size(); ++i)
            graph->connect(*nodes.clips[i].second, *nodes.mixer, static_cast<int>(i));
        tracks.push_back(std::move(nodes));
    }
    graph_ = std::move(graph);
    tracks_ = std::move(tracks);
    time_ = 0.0;
    playing_ = true;
    fresh_ = true;
    stop_requested_ = false;
    engine().sequencer().add(*this);
    for (const auto& node : graph_->nodes()) node->on_graph_start();
}

void SequencePlayer::stop() {
    if (!playing_) return;
    // evaluate() is still walking tracks_ and its nodes, so advance() tears them down afterwards.
    if (evaluating_) {
        stop_requested_ = true;
        return;
    }
    finish_stop();
}

void SequencePlayer::finish_stop() {
    playing_ = false;
    stop_requested_ = false;
    engine().sequencer().remove(*this);
    // Held locally, the nodes outlive the listeners below, and a listener that calls play() can
    // install a new graph_.
    auto graph = std::move(graph_);
    tracks_.clear();
    for (const auto& node : graph->nodes())
        engine().guarded("sequence node stop", this, [&] { node->on_graph_stop(); });
    EngineServices& e = engine();
    on_stopped.invoke_guarded([&](auto&& call) { e.guarded("sequence stopped", this, call); });
}

void SequencePlayer::set_time(double t) { time_ = std::isfinite(t) && t > 0.0 ? t : 0.0; }

void SequencePlayer::on_enable() {
    if (play_on_awake && sequence) play();
}

void SequencePlayer::on_disable() { stop(); }

void SequencePlayer::on_destroy() { stop(); }

void SequencePlayer::advance(float scaled_dt) {
    if (!playing_) return;
    float step = scaled_dt;
    // The first step adds no time, so a long frame cannot skip the opening.
    if (fresh_) {
        fresh_ = false;
        step = 0.0f;
    } else {
        time_ += scaled_dt;
    }
    const double end = duration();
    bool at_end = false;
    if (time_ >= end) {
        // With a length of 4, time 9.5 loops to 1.5. A zero-length loop rests at the end instead,
        // as fmod by zero gives NaN.
        if (wrap_mode == WrapMode::Loop && end > 0.0)
            time_ = std::fmod(time_, end);
        else {
            time_ = end;
            at_end = wrap_mode == WrapMode::None;
        }
    }
    evaluate(step);
    if (at_end || stop_requested_) finish_stop();
}

void SequencePlayer::evaluate(float scaled_dt) {
    evaluating_ = true;
    const FrameInfo info{time_, scaled_dt};
    for (auto& nodes : tracks_) {
        for (std::size_t i = 0; i < nodes.clips.size(); ++i) {
            const auto& [clip, node] = nodes.clips[i];
            // Negative before the clip starts: at time 3, a clip starting at 5 gets -2.
            node->local_time_ = time_ - clip->start;
            nodes.mixer->inputs_[i].weight = clip->weight_at(time_);
        }
        nodes.mixer->local_time_ = time_;
        Component* bound = binding(*nodes.track);
        engine().guarded("sequence track", this, [&] { nodes.mixer->process_frame(info, bound); });
    }
    evaluating_ = false;
}

}  // namespace engine
