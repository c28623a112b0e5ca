#pragma once

#include <string>
#include <vector>

#include "engine/InputScript.hpp"

namespace engine {

class Engine;
class InputRecorder;
class GameObject;

// Plays an input script into an engine, frame by frame. Before each frame it
// feeds every line that is due, in order, up to the first wait that still
// holds; the frame then sees that input, as it would a player's.
//
// The run is over when a line fails (see error()), when an `end` line is
// reached, when the game asks to quit, or once every line has run and the frame
// after the last input has been played. Frames are counted and time is
// measured from when the player is made.
class InputScriptPlayer {
public:
    // `step` is the frame step until a `step` line sets another.
    InputScriptPlayer(Engine& engine, const InputScript& script, float step);

    // Feeds what is due. True when a frame should be played now with step();
    // false once the run is over.
    bool before_frame();
    float step() const { return step_; }

    // Plays frames until the run is over. True unless a line failed.
    bool run();

    // Every input the script feeds is also told to this recorder, which then
    // writes the run frame-stamped; run() stamps its frames and finishes it.
    void set_recorder(InputRecorder* recorder) { recorder_ = recorder; }

    bool failed() const { return !error_.empty(); }
    // "FILE:LINE: what went wrong", empty while all is well.
    const std::string& error() const { return error_; }
    // The lines that ran, counting waits that were met.
    std::size_t lines_run() const { return next_; }

private:
    bool due(const ScriptCommand& c) const;
    long long upcoming_frame() const;
    double elapsed() const;
    void fail(const ScriptCommand& c, const std::string& what);
    // Runs an input line; false (with the error set) when it cannot.
    bool feed(const ScriptCommand& c);
    bool lift(const ScriptCommand& c, GameObject& object);
    void set_button(const std::string& name, bool held);
    void set_key(Key key, bool held);

    Engine& engine_;
    const InputScript& script_;
    InputRecorder* recorder_ = nullptr;
    float step_;
    long long start_frame_;
    double start_time_;

    std::size_t next_ = 0;
    bool waiting_ = false;
    double wait_began_ = 0.0;
    bool over_ = false;
    std::string error_;

    // Taps let go before the next frame.
    std::vector<std::string> tapped_buttons_;
    std::vector<Key> tapped_keys_;
};

}  // namespace engine
