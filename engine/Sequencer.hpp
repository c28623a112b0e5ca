#pragma once

// The cutscene sequencer.
//
// A Sequence is an asset: tracks, each holding timed clips with optional
// blend-in and blend-out ramps. Playing one (SequencePlayer, on a scene
// object) builds a graph of nodes at that moment: every clip makes its node,
// every track makes a mixer node with one input per clip, and clip i is wired
// to input i. The graph lives until playback stops, so what a clip copies
// into its node at build time stays fixed during playback.
//
// Evaluation is a phase of its own in Engine::frame, after the timed routines
// and before the GUI pass. Each playing sequence advances by the frame's
// scaled delta time; then, per track, every mixer input's weight is set from
// its clip's timing (0 outside the clip, 1 inside, linear through the ramps)
// and the mixer processes the frame with the object bound to its track.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class Engine;
class GameObject;
class SequencePlayer;

// What a node's frame processing is told about the frame.
struct FrameInfo {
    double time = 0.0;        // the sequence's time
    float delta_time = 0.0f;  // scaled seconds the sequence advanced this frame
};

// A run-time node of a sequence's graph. Clip nodes usually have no inputs;
// a track's mixer has one input per clip.
class PlayableNode {
public:
    virtual ~PlayableNode() = default;

    int input_count() const { return static_cast<int>(inputs_.size()); }
    // The node wired to that input, or nullptr (unwired or out of range).
    PlayableNode* input(int index) const;
    template <class T>
    T* input_as(int index) const {
        return dynamic_cast<T*>(input(index));
    }
    // 0 for an input out of range.
    float input_weight(int index) const;
    // Time since the node's clip began (the sequence time for a mixer).
    double local_time() const { return local_time_; }

    // When the graph is built and when it is thrown away.
    virtual void on_graph_start() {}
    virtual void on_graph_stop() {}
    // Once per evaluated frame, on a track's mixer, with the object bound to
    // the track: nullptr when nothing is bound or the target is gone.
    virtual void process_frame(const FrameInfo& /*info*/, Component* /*bound*/) {}

private:
    friend class PlayableGraph;
    friend class SequencePlayer;
    struct Input {
        PlayableNode* node = nullptr;
        float weight = 0.0f;
    };
    std::vector<Input> inputs_;
    double local_time_ = 0.0;
};

// Owns the nodes of one playing sequence.
class PlayableGraph {
public:
    template <class T, class... Args>
    T& create(int input_count, Args&&... args) {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *node;
        ref.inputs_.resize(input_count > 0 ? static_cast<std::size_t>(input_count) : 0);
        nodes_.push_back(std::move(node));
        return ref;
    }
    // Wires `source` to input `input_index` of `target`; throws BadIndex for an input it lacks.
    void connect(PlayableNode& source, PlayableNode& target, int input_index);
    std::size_t node_count() const { return nodes_.size(); }
    const std::vector<std::unique_ptr<PlayableNode>>& nodes() const { return nodes_; }

private:
    std::vector<std::unique_ptr<PlayableNode>> nodes_;
};

// A clip asset on a track.
class Clip {
public:
    virtual ~Clip() = default;
    double start = 0.0;
    double duration = 1.0;
    double blend_in = 0.0;   // seconds of the ramp up from the start
    double blend_out = 0.0;  // seconds of the ramp down to the end
    double end() const { return start + duration; }

    // 0 outside [start, end), 1 inside, linear through the ramps; where the
    // ramps overlap the lower of the two wins.
    float weight_at(double time) const;

    // Makes this clip's node. The default is a plain node with no inputs.
    virtual PlayableNode& create_node(PlayableGraph& graph, GameObject& owner) const;
};

// A track asset: clips in order, and the mixer that combines them.
class Track {
public:
    virtual ~Track() = default;
    std::string name;

    // Adds the clip if this track takes it; false (and nothing added) otherwise.
    bool add_clip(std::shared_ptr<const Clip> clip);
    const std::vector<std::shared_ptr<const Clip>>& clips() const { return clips_; }

    virtual bool accepts(const Clip& /*clip*/) const { return true; }
    // Makes the track's mixer with `input_count` inputs. The default mixes nothing.
    virtual PlayableNode& create_mixer(PlayableGraph& graph, GameObject& owner, int input_count) const;

private:
    std::vector<std::shared_ptr<const Clip>> clips_;
};

class Sequence {
public:
    std::string name;
    std::vector<std::shared_ptr<const Track>> tracks;
    // The end of the latest clip.
    double duration() const;
};

// The engine's service: the players whose sequences are playing.
class Sequencer {
public:
    explicit Sequencer(Engine& engine) : engine_(engine) {}
    // The frame phase: advances and evaluates every playing sequence.
    void evaluate(float scaled_dt);
    std::size_t playing_count() const { return playing_.size(); }

private:
    friend class SequencePlayer;
    void add(SequencePlayer& player);
    void remove(SequencePlayer& player);
    bool contains(const SequencePlayer* player) const;

    Engine& engine_;
    std::vector<SequencePlayer*> playing_;
    std::vector<SequencePlayer*> running_;  // the phase's working copy, kept to avoid allocating
};

}  // namespace engine
