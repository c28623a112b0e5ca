#pragma once

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/Input.hpp"

namespace engine {

class Engine;
class GameObject;

// Writes what a player fed the engine as an input script (engine/InputScript.hpp),
// every line stamped with the frame it went into, so that playing the
// recording back at the same seed feeds the same input to the same frames.
//
// The window calls a record_ method for each input it hands the engine, and
// record_frame with each frame's step just before the frame, all between
// frames; finish() ends the recording. A button, axis, key or screen size
// that is set to what it already holds writes nothing. Frames are counted from
// the frame after the recorder is made, as the player counts them.
//
// What the device was when the recorder is made is what the replay starts
// from: an engine without a touch screen writes a `desktop` line first, and
// screen sizes are written as they change from the device's.
class InputRecorder {
public:
    // `header` lines go first as comments (say, how to replay).
    InputRecorder(const Engine& engine, std::ostream& out, std::string_view header = {});
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    void record_button(std::string_view name, bool held);
    void record_axis(std::string_view name, float value);
    void record_key(Key key, bool held);
    // A click, slider value or drop-down choice on the widget at an object path.
    void record_click(std::string_view path);
    void record_click(const GameObject& button);
    void record_slider(std::string_view path, float value);
    void record_dropdown(std::string_view path, int index);
    // A finger put on (or lifted from) the held control at an object path.
    void record_touch(std::string_view path, bool down);
    // The screen's size in pixels, as the engine is told it for the next frame.
    void record_screen(int width, int height);
    // The step of the frame about to be played; written when it changes.
    void record_frame(float dt);
    // Writes the end of the run, before the next frame. Later calls write nothing.
    void finish();

    // False once a write to the stream failed.
    bool good() const { return out_.good(); }

private:
    void line(const std::string& text);
    long long upcoming_frame() const;

    const Engine& engine_;
    std::ostream& out_;
    long long start_frame_;
    bool finished_ = false;
    bool stepped_ = false;
    float step_ = 0.0f;
    int screen_width_;
    int screen_height_;
    std::map<std::string, bool, std::less<>> buttons_;
    std::map<std::string, float, std::less<>> axes_;
    std::array<bool, static_cast<std::size_t>(Key::Count)> keys_{};
};

}  // namespace engine
