#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/Behaviour.hpp"
#include "engine/Event.hpp"
#include "engine/Ref.hpp"
#include "engine/Sequencer.hpp"

namespace engine {

// Plays a sequence on its scene object and holds the per-scene bindings of
// its tracks. Playback starts when the object is switched on (with
// `play_on_awake`) or on `play()`, and stops when the object is switched off
// or destroyed, on `stop()`, or at the end of the sequence.
class SequencePlayer : public Behaviour {
public:
    enum class WrapMode {
        None,  // at the end: evaluate the last instant, then stop
        Hold,  // at the end: stay on the last instant, still playing
        Loop,  // at the end: start over
    };

    std::shared_ptr<const Sequence> sequence;
    bool play_on_awake = true;
    WrapMode wrap_mode = WrapMode::None;
    // Fired when playback stops, whether by itself or on request.
    Event<> on_stopped;

    SequencePlayer() = default;
    // A copy keeps the settings and bindings, none of the playback.
    SequencePlayer(const SequencePlayer& o);
    ~SequencePlayer() override;

    // What a track drives in this scene; nullptr unbinds.
    void set_binding(const Track& track, Component* target);
    // The bound component, or nullptr when unbound or its object is destroyed.
    Component* binding(const Track& track) const;

    // Builds the graph and plays from time 0; a sequence already playing starts over.
    void play();
    void stop();
    bool is_playing() const { return playing_; }
    double time() const { return time_; }
    // Jumps to a time; the next evaluation shows it.
    void set_time(double t);
    double duration() const { return sequence ? sequence->duration() : 0.0; }
    // Nodes of the current graph (0 when stopped).
    std::size_t node_count() const { return graph_ ? graph_->node_count() : 0; }

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class Sequencer;
    struct TrackNodes {
        const Track* track;
        PlayableNode* mixer;
        std::vector<std::pair<const Clip*, PlayableNode*>> clips;
    };

    // The frame phase's step: advance, evaluate, and wrap or stop at the end.
    void advance(float scaled_dt);
    void evaluate(float scaled_dt);
    void finish_stop();

    std::vector<std::pair<const Track*, Ref<Component>>> bindings_;
    std::unique_ptr<PlayableGraph> graph_;
    std::vector<TrackNodes> tracks_;
    double time_ = 0.0;
    bool playing_ = false;
    bool fresh_ = false;       // started since the last evaluation: show time 0 first
    bool evaluating_ = false;  // a stop asked for during evaluation waits until it ends
    bool stop_requested_ = false;
};

}  // namespace engine
