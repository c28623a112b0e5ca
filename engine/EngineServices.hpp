#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a behaviour asks of the engine comes with this header: the log, time,
// random numbers and device its inline accessors hand out by value, and the
// behaviour base itself. Every other engine type is only named here
// (engine/Fwd.hpp): include its own header where its members are used.
#include "engine/Behaviour.hpp"
#include "engine/Device.hpp"
#include "engine/Fwd.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/Time.hpp"

namespace engine {

// Named layers, as the project settings hold them.
class Layers {
public:
    Layers();
    // The layer's number, or -1 for an unknown name.
    int index(std::string_view name) const;
    const std::string& name(int index) const;
    // Adds a named layer in the first free slot (8 and up) and returns its number.
    int add(std::string name);

private:
    std::string names_[32];
};

// The engine as a behaviour, a scene builder or a simulated service sees
// it: the services, and making, finding and destroying scene objects and
// scenes. The runtime that owns them and runs the frame (engine/Engine.hpp)
// is the one implementation; game code that only plays in a world it did
// not make depends on this face alone, so the runtime's own state and frame
// can change without rebuilding it.
class EngineServices {
public:
    EngineServices(const EngineServices&) = delete;
    EngineServices& operator=(const EngineServices&) = delete;

    // Services.
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Input& input() { return *input_; }
    Device& device() { return device_; }
    const Device& device() const { return device_; }
    Physics& physics() { return *physics_; }
    Layers& layers() { return layers_; }
    AudioListener& audio_listener() { return *audio_listener_; }
    // Every audio source's sound, mixed once a frame (engine/Mixer.hpp).
    Mixer& mixer() { return *mixer_; }
    // The cutscene sequencer (engine/Sequencer.hpp), made on first use.
    Sequencer& sequencer();
    // The progress store; an in-memory one until a file store is attached.
    Store& store() { return *store_; }
    int screen_width() const { return device_.screen_width; }
    int screen_height() const { return device_.screen_height; }

    // Scene objects. An object created by a scene builder, or as part of a
    // copy, holds its creation hooks until the whole scene or copy stands;
    // every other object, survivors included, hears its hooks at once.
    virtual GameObject& create(std::string name, GameObject* parent = nullptr) = 0;
    // A template: never runs hooks, copied with instantiate. Lives until the next scene load.
    virtual GameObject& create_template(std::string name) = 0;
    // Copies a template or a live object, with all components and children.
    virtual GameObject& instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                    GameObject* parent = nullptr) = 0;
    virtual GameObject& instantiate(const GameObject& original) = 0;
    // Destroys at the end of the frame, or after a delay of scaled time.
    virtual void destroy(GameObject& object, double delay = 0.0) = 0;
    virtual void dont_destroy_on_load(GameObject& object) = 0;
    // The first switched-on object of that name, or nullptr.
    virtual GameObject* find(std::string_view name) const = 0;
    virtual std::vector<GameObject*> find_all_with_tag(std::string_view tag) const = 0;
    virtual const std::vector<std::shared_ptr<GameObject>>& objects() const = 0;
    // A built-in resource, looked up by name; nullptr (and an error line) when missing.
    virtual GameObject* load_resource(std::string_view name) = 0;

    // Replaces the current scene at the end of the frame.
    virtual void load_scene(int index) = 0;
    virtual void load_scene(std::string_view name) = 0;
    virtual int active_scene_index() const = 0;
    virtual const std::string& active_scene_name() const = 0;

    // A texture drawn by this frame's GUI pass.
    virtual void draw_texture(float x, float y, float w, float h, std::string texture) = 0;

    // Runs `call` with the error boundary of a hook: an error is written to the log.
    template <class F>
    void guarded(const char* what, const Component* where, F&& call) noexcept;
    void report(const char* what, const Component* where, const char* error) noexcept;

protected:
    EngineServices();
    ~EngineServices();

    Log log_;
    Time time_;
    Random random_;
    std::unique_ptr<Input> input_;
    Device device_;
    Layers layers_;
    std::unique_ptr<AudioListener> audio_listener_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<Store> store_;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<Sequencer> sequencer_;
};

template <class F>
void EngineServices::guarded(const char* what, const Component* where, F&& call) noexcept {
    try {
        call();
    } catch (const std::exception& e) {
        report(what, where, e.what());
    } catch (...) {
        report(what, where, "unknown error");
    }
}

}  // namespace engine
