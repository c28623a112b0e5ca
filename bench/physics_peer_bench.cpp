// Our physics against a general-purpose rigid-body library, in one run, on
// the busy city: its static colliders and its moving bodies mirrored into the
// peer's world, both stepped at the same fixed step, and the same ray casts
// (the traffic's obstacle rays, the player's ground ray, shots through the
// city) and blast-sized sphere queries asked of both. Each figure is printed
// as our cost divided by the peer's, beside its goal: the ratios are what
// holds from machine to machine.
//
// The peer is set up to do the work ours does: bodies never sleep (ours are
// steered every frame), contacts push without turning or rubbing (ours push
// along the contact normal only), and trigger volumes take part without
// pushing. Everything else is the peer's own default.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/PhysicsShapes.hpp"
#include "packages/character/PlayerCharacter.hpp"
#include "packages/traffic/TrafficAiVehicle.hpp"

#include "AllocationCounter.hpp"
#include "CityScene.hpp"
#include "FigureReporter.hpp"

namespace {

using engine::Vec3;

struct Ray {
    Vec3 origin, direction;
    float length;
};
struct Sphere {
    Vec3 centre;
    float radius;
};

btVector3 bt(const Vec3& v) { return {v.x, v.y, v.z}; }

btTransform pose_of(const engine::shapes::Shape& s) {
    const glm::mat3& a = s.axes;  // columns are the world axes
    const btMatrix3x3 basis(a[0][0], a[1][0], a[2][0], a[0][1], a[1][1], a[2][1], a[0][2], a[1][2], a[2][2]);
    const Vec3 at = s.box ? s.center : (s.a + s.b) * 0.5f;
    return btTransform(basis, bt(at));
}

// The peer's world, holding a copy of every collider taking part in ours.
struct Peer {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> objects;
    int statics = 0, moving = 0, kinematic = 0, triggers = 0;

    explicit Peer(const engine::Vec3& gravity) { world.setGravity(bt(gravity)); }
    ~Peer() {
        for (auto& o : objects) world.removeRigidBody(o.get());
    }

    btCollisionShape* shape_of(const engine::shapes::Shape& s) {
        const float length = glm::length(s.b - s.a);
        if (s.box)
            shapes.push_back(std::make_unique<btBoxShape>(bt(s.half)));
        else if (length <= 0.0f)
            shapes.push_back(std::make_unique<btSphereShape>(s.radius));
        else
            shapes.push_back(std::make_unique<btCapsuleShape>(s.radius, length));
        return shapes.back().get();
    }

    btRigidBody& add(float mass, btCollisionShape* shape, const btTransform& pose) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose;
        info.m_friction = 0.0f;
        info.m_restitution = 0.0f;
        objects.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody& o = *objects.back();
        world.addRigidBody(&o);
        return o;
    }

    // Scenery as static objects; each body as one moving object, its
    // colliders gathered into one compound shape when it has several.
    void mirror(engine::Engine& e) {
        using engine::shapes::world_shape;
        std::map<const engine::Rigidbody*, std::vector<const engine::Collider*>> by_body;
        for (const auto& o : e.objects()) {
            if (o->destroyed() || !o->active_in_hierarchy()) continue;
            o->for_each_component([&](engine::Component& component) {
                auto* c = dynamic_cast<engine::Collider*>(&component);

                if (!c || !c->participating()) return;
                if (engine::Rigidbody* b = c->attached_rigidbody(); b && b->enabled()) {
                    by_body[b].push_back(c);
                    return;
                }
                btRigidBody& s = add(0.0f, shape_of(world_shape(*c)), pose_of(world_shape(*c)));
                if (c->is_trigger) {
                    s.setCollisionFlags(s.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
                    ++triggers;
                }
                ++statics;
            });
        }
        for (const auto& [body, parts] : by_body) {
            const btTransform pose = pose_of(world_shape(*parts.front()));
            btCollisionShape* shape = nullptr;
            if (parts.size() == 1) {
                shape = shape_of(world_shape(*parts.front()));
            } else {
                auto compound = std::make_unique<btCompoundShape>();
                for (const engine::Collider* c : parts)
                    compound->addChildShape(pose.inverse() * pose_of(world_shape(*c)), shape_of(world_shape(*c)));
                shape = compound.get();
                shapes.push_back(std::move(compound));
            }
            const bool fixed = body->is_kinematic || body->freeze_all;
            btRigidBody& o = add(fixed ? 0.0f : body->mass, shape, pose);
            if (fixed) {
                o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                ++kinematic;
            } else {
                o.setLinearVelocity(bt(body->velocity));
                o.setAngularFactor(0.0f);
                if (!body->use_gravity) o.setGravity(btVector3(0, 0, 0));
                ++moving;
            }
            o.setActivationState(DISABLE_DEACTIVATION);
        }
    }

    bool ray(const Ray& r) {
        const btVector3 from = bt(r.origin), to = bt(r.origin + r.direction * r.length);
        btCollisionWorld::ClosestRayResultCallback hit(from, to);
        world.rayTest(from, to, hit);
        return hit.hasHit();
    }

    // Every object the sphere meets, as ours lists them.
    struct Gather : btCollisionWorld::ContactResultCallback {
        std::vector<const btCollisionObject*>* found;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            found->push_back(a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject());
            return 0;
        }
        const btCollisionObject* probe = nullptr;
    };
    std::vector<const btCollisionObject*> found;
    std::size_t sphere(const Sphere& s) {
        btSphereShape ball(s.radius);
        btCollisionObject probe;
        probe.setCollisionShape(&ball);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(s.centre)));
        Gather gather;
        gather.found = &found;
        gather.probe = &probe;
        found.clear();
        world.contactTest(&probe, gather);
        return found.size();
    }
};

// A fixed sequence of numbers in [0, 1), the same in every run.
struct Sequence {
    std::uint32_t state = 12345;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

// The city, its mirror in the peer, and the rays and spheres both are asked.
struct Scene {
    engine::Engine e;
    std::unique_ptr<Peer> peer;
    std::vector<Ray> traffic, ground, shots;
    std::vector<Sphere> blasts;

    Scene() {
        city::load(e, city::kScales[0]);
        // Stepped without the behaviours that steer them, the cars would
        // drive off the ground within seconds: both worlds hold the city at
        // rest, every body pressed onto the ground by gravity, so each
        // figure measures the same poses in both.
        for (const auto& o : e.objects())
            if (auto* b = o->get_component<engine::Rigidbody>()) b->velocity = b->angular_velocity = Vec3(0.0f);
        peer = std::make_unique<Peer>(e.physics().gravity);
        peer->mirror(e);
        Sequence random;
        for (const auto& o : e.objects()) {
            if (o->destroyed() || !o->active_in_hierarchy()) continue;
            // Each traffic car's look ahead, from its front bumper.
            if (const auto* car = o->get_component<pkg::TrafficAiVehicle>()) {
                const Vec3 ahead = o->forward();
                traffic.push_back(
                    {o->position() + o->up() * car->eye_height + ahead * car->front, ahead, car->look_ahead});
            }
            if (const auto* walker = o->get_component<pkg::PlayerCharacter>())
                ground.push_back({o->position() + Vec3(0.0f, 0.1f, 0.0f), Vec3(0.0f, -1.0f, 0.0f),
                                  0.1f + walker->ground_check_distance});
            // Shots from a muzzle beside every twentieth walker, level, in any
            // direction along the ground, and a blast at its feet.
            if (o->compare_tag("Human") && random.next() < 0.05f) {
                const float turn = random.next() * 6.2831853f;
                const Vec3 direction(std::cos(turn), 0.0f, std::sin(turn));
                shots.push_back({o->position() + Vec3(0.0f, 1.5f, 0.0f) + direction * 0.6f, direction, 200.0f});
                blasts.push_back({o->position(), 5.0f});
            }
        }
        // Both worlds once over, so each has sized its working lists.
        for (int i = 0; i < 10; ++i) {
            e.physics().step(city::kStep);
            peer->world.stepSimulation(city::kStep, 0);
        }
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void our_step(benchmark::State& state) {
    Scene& s = scene();
    long long allocations = 0;
    for (auto _ : state) {
        Counting count;
        s.e.physics().step(city::kStep);
        allocations += count.made();
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}

void peer_step(benchmark::State& state) {
    Scene& s = scene();
    for (auto _ : state) s.peer->world.stepSimulation(city::kStep, 0);
    state.counters["statics"] = s.peer->statics;
    state.counters["moving"] = s.peer->moving;
    state.counters["kinematic"] = s.peer->kinematic;
    state.counters["triggers"] = s.peer->triggers;
}

// Each iteration casts the whole list; the figures are per list, and both
// sides cast the same one.
void our_rays(benchmark::State& state, std::vector<Ray> Scene::*list) {
    Scene& s = scene();
    long long hits = 0;
    for (auto _ : state)
        for (const Ray& r : s.*list) {
            engine::RaycastHit hit;
            hits += s.e.physics().raycast(r.origin, r.direction, hit, r.length) ? 1 : 0;
        }
    state.counters["rays"] = static_cast<double>((s.*list).size());
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void peer_rays(benchmark::State& state, std::vector<Ray> Scene::*list) {
    Scene& s = scene();
    long long hits = 0;
    for (auto _ : state)
        for (const Ray& r : s.*list) hits += s.peer->ray(r) ? 1 : 0;
    state.counters["hits"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void our_spheres(benchmark::State& state) {
    Scene& s = scene();
    std::vector<engine::Collider*> found;
    long long total = 0;
    for (auto _ : state)
        for (const Sphere& b : s.blasts)
            total += static_cast<long long>(s.e.physics().overlap_sphere(b.centre, b.radius, found));
    state.counters["spheres"] = static_cast<double>(s.blasts.size());
    state.counters["found"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

void peer_spheres(benchmark::State& state) {
    Scene& s = scene();
    long long total = 0;
    for (auto _ : state)
        for (const Sphere& b : s.blasts) total += static_cast<long long>(s.peer->sphere(b));
    state.counters["found"] = static_cast<double>(total) / static_cast<double>(state.iterations());
}

// The whole frame of the same city, built afresh and played as the game
// plays it: behaviours, physics, visibility.
void city_frame(benchmark::State& state) {
    engine::Engine e;
    city::load(e, city::kScales[0]);
    for (int i = 0; i < 120; ++i) e.frame(city::kStep);
    for (auto _ : state) e.frame(city::kStep);
}

// Prints our cost over the peer's for one figure, beside its goal.
void compare(const FigureReporter& r, const char* what, const char* ours, const char* peers, double goal) {
    const double a = r.time(ours), b = r.time(peers);
    if (a < 0 || b <= 0) return;
    std::printf("%-44s ours %9.1f us, peer %9.1f us: %.2f", what, a / 1e3, b / 1e3, a / b);
    if (goal > 0)
        std::printf(" (goal at most %.2f: %s)\n", goal, a / b <= goal ? "met" : "not met");
    else
        std::printf(" (no goal set)\n");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("our_step", our_step)->Repetitions(3);
    benchmark::RegisterBenchmark("peer_step", peer_step)->Repetitions(3);
    benchmark::RegisterBenchmark("our_traffic_rays", our_rays, &Scene::traffic)->Repetitions(3);
    benchmark::RegisterBenchmark("peer_traffic_rays", peer_rays, &Scene::traffic)->Repetitions(3);
    benchmark::RegisterBenchmark("our_ground_ray", our_rays, &Scene::ground)->Repetitions(3);
    benchmark::RegisterBenchmark("peer_ground_ray", peer_rays, &Scene::ground)->Repetitions(3);
    benchmark::RegisterBenchmark("our_shots", our_rays, &Scene::shots)->Repetitions(3);
    benchmark::RegisterBenchmark("peer_shots", peer_rays, &Scene::shots)->Repetitions(3);
    benchmark::RegisterBenchmark("our_spheres", our_spheres)->Repetitions(3);
    benchmark::RegisterBenchmark("peer_spheres", peer_spheres)->Repetitions(3);
    benchmark::RegisterBenchmark("city_frame", city_frame)->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    FigureReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    std::printf(
        "the 1x city in both worlds: %.0f static colliders (%.0f triggers), %.0f moving bodies, "
        "%.0f kinematic\n",
        r.counter("peer_step", "statics"), r.counter("peer_step", "triggers"), r.counter("peer_step", "moving"),
        r.counter("peer_step", "kinematic"));
    compare(r, "one physics step", "our_step", "peer_step", 0.5);
    compare(r, "traffic obstacle rays, one per car", "our_traffic_rays", "peer_traffic_rays", 0.5);
    compare(r, "the player's ground ray", "our_ground_ray", "peer_ground_ray", 0.5);
    compare(r, "shots through the city", "our_shots", "peer_shots", 0.5);
    compare(r, "blast-sized sphere queries", "our_spheres", "peer_spheres", 0);
    compare(r, "the whole 1x frame against the peer's step", "city_frame", "peer_step", 1.0);
    if (r.time("our_step") >= 0) {
        const double made = r.counter("our_step", "allocations");
        std::printf("heap allocations in our steps after warm-up: %.0f (goal 0: %s)\n", made,
                    made == 0 ? "met" : "not met");
    }
    benchmark::Shutdown();
    return 0;
}
