#pragma once

// The engine's types by name only, for a header that passes them by
// reference or pointer: include the type's own header where its members are used.

namespace engine {

// The runtime and its services.
class Engine;
class EngineServices;
class Log;
class Time;
class Random;
class Input;
class Device;
class Layers;
class Store;
class Sequencer;

// Scene objects and behaviours.
class Component;
class GameObject;
class Behaviour;
class Routine;
template <class T>
class Ref;

// Physics (engine/Physics.hpp).
class Physics;
class Rigidbody;
class Collider;
class BoxCollider;
class SphereCollider;
class CapsuleCollider;
struct PhysicMaterial;
struct RaycastHit;
struct Collision;

// Drawing, animation and navigation (one header each).
struct Color;
struct Material;
class Renderer;
class LineRenderer;
class ParticleSystem;
class Animator;
class Animation;
class NavMeshAgent;
class Camera;

// Sound (engine/Audio.hpp, engine/Mixer.hpp).
struct AudioClip;
class AudioSource;
struct AudioListener;
class Mixer;

// Interface (engine/Ui.hpp).
struct Sprite;
class Text;
class Image;
class Slider;
class Dropdown;
class Button;

}  // namespace engine
