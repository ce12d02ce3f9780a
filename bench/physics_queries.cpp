// Sphere overlaps and ray casts in a level-sized scene of about 200 colliders (static boxes, spheres and
// capsules, a few bodies), as the auto-aim runs them every frame. Reports heap allocations per query: the
// non-allocating overlap, the ray cast and the step must show none once the scene is warm. The fire
// controller's queries, a view cone's scan and the step also run against Bullet used directly, through its
// world's general ray and contact tests (Direct*), and the rays and overlaps against the leanest use of
// Bullet for the same answer (Lean*, described above them).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "Brackwater/Utility/FieldOfView.h"
#include "CountedAllocations.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/CapsuleCollider.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Physics/PhysicsWorld.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"

namespace {

using namespace Engine;

// A 14 × 14 grid of objects two units apart: walls, crates, barrels and enemies on their own layers.
class Level {
public:
    // The kind depends on x + z modulo 4, so equal kinds lie on diagonals and a row or column
    // cycles through all four. The 196 objects come to 49 walls, 50 spheres, 49 enemies and 48
    // triggers. DirectLevel repeats the same switch, and the two must change together or the
    // Engine and Direct figures stop being comparable.
    Level() {
        const int enemy = Layers::NameToLayer("Enemy");
        const int obstacle = Layers::NameToLayer("Obstacle");
        for (int x = 0; x < 14; ++x)
            for (int z = 0; z < 14; ++z) {
                SceneObject& o = _scene.CreateObject("Thing");
                o.GetTransform().SetPosition(Vector3(2.0f * x, 0.0f, 2.0f * z));
                switch ((x + z) % 4) {
                case 0:
                    o.AddComponent<BoxCollider>().size = Vector3(1.5f, 2.0f, 0.5f);
                    o.SetLayer(obstacle);
                    break;
                case 1:
                    o.AddComponent<SphereCollider>().radius = 0.6f;
                    break;
                case 2: {
                    o.AddComponent<CapsuleCollider>();
                    auto& body = o.AddComponent<Rigidbody>();
                    body.isKinematic = true;
                    o.SetLayer(enemy);
                    break;
                }
                default: {
                    o.AddComponent<BoxCollider>().isTrigger = true;
                    auto& body = o.AddComponent<Rigidbody>();
                    body.useGravity = false;
                    break;
                }
                }
            }
        _scene.Advance(0.02f);
    }
    Scene& GetScene() { return _scene; }

private:
    Scene _scene;
};

// Walks the grid in a fixed, scattered order. Since 7 and 11 share no factor with 26, x and z each
// visit every whole number from 0 to 25 before the sequence repeats after 26 calls; i = 4 gives
// (2, 0, 18). Both range queries use it, so they search the same places.
Vector3 Probe(int i) {
    return Vector3(float((i * 7) % 26), 0.0f, float((i * 11) % 26));
}

void OverlapSphereNonAlloc(benchmark::State& state) {
    Level level;
    std::array<Collider*, 10> buffer{};
    const LayerMask enemies = LayerMask::GetMask({"Enemy"});
    int i = 0, found = 0;
    Physics::OverlapSphereNonAlloc(Probe(0), 5.0f, buffer, enemies); // warm the scratch stacks
    // Read after the warm-up query, so that what the first call allocates is not spread over the
    // measured ones.
    const long before = Bench::Allocations();
    for (auto _ : state) {
        found += Physics::OverlapSphereNonAlloc(Probe(i++), 5.0f, buffer, enemies);
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["allocs/query"] =
        benchmark::Counter(double(Bench::Allocations() - before) / double(state.iterations()));
    state.counters["found/query"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(OverlapSphereNonAlloc);

// Runs the same probes and radius as OverlapSphereNonAlloc, but passes no layer mask as well as no
// buffer, so the difference between the two times is not the price of allocation alone.
void OverlapSphereAllocating(benchmark::State& state) {
    Level level;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::OverlapSphere(Probe(i++), 5.0f));
}
BENCHMARK(OverlapSphereAllocating);

void Raycast(benchmark::State& state) {
    Level level;
    RaycastHit hit;
    int i = 0, hits = 0;
    Physics::Raycast(Vector3(-1.0f, 0.0f, 0.0f), Math::Right, hit, 30.0f); // warm
    const long before = Bench::Allocations();
    for (auto _ : state) {
        // Rays start one unit before the first column, at z from 0 to 25, and their sideways slope
        // takes seven values from -0.3 to 0.3. For i = 2 the slope is (6 % 7 - 3) * 0.1 = 0.3. The
        // pair of start and slope repeats after 182 rays.
        const Vector3 origin(-1.0f, 0.0f, float(i % 26));
        const Vector3 direction = Math::Normalized(Vector3(1.0f, 0.0f, float((i * 3) % 7 - 3) * 0.1f));
        hits += Physics::Raycast(origin, direction, hit, 30.0f) ? 1 : 0;
        ++i;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs/query"] =
        benchmark::Counter(double(Bench::Allocations() - before) / double(state.iterations()));
    state.counters["hits/query"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(Raycast);

// A query right after code moved one collider: the sync in front of the query finds and moves it.
void OverlapAfterAMove(benchmark::State& state) {
    Level level;
    std::array<Collider*, 10> buffer{};
    Transform& moving = level.GetScene().Roots()[1]->GetTransform();
    int i = 0;
    for (auto _ : state) {
        // The target z runs from 0 to 19 and then returns to 0, so from the second iteration on
        // the object is somewhere else than at the previous query and no iteration gets away
        // without a move.
        moving.SetPosition(Vector3(2.0f, 0.0f, float(i++ % 20)));
        benchmark::DoNotOptimize(Physics::OverlapSphereNonAlloc(Probe(i), 5.0f, buffer));
    }
}
BENCHMARK(OverlapAfterAMove);

void PhysicsStep(benchmark::State& state) {
    Level level;
    PhysicsWorld& world = level.GetScene().GetSystem<PhysicsWorld>();
    // One step before the count starts keeps first-step allocations out of the result. The loop
    // calls the physics world directly instead of Scene::Advance, so the rest of the frame is not
    // measured.
    world.PhysicsStep(0.02f);
    const long before = Bench::Allocations();
    for (auto _ : state)
        world.PhysicsStep(0.02f);
    state.counters["allocs/step"] =
        benchmark::Counter(double(Bench::Allocations() - before) / double(state.iterations()));
}
BENCHMARK(PhysicsStep);

// ---------------------------------------------------------------------------------------------------------
// The engine's queries, view cone scan and step side by side with the same calls made on a plain Bullet
// world holding the same shapes, with the layer as the collision filter group: what the engine's
// bookkeeping costs on top of the library. Each Engine* benchmark has a Direct* twin; their ratio is the
// overhead.

// The grid of Level in a Bullet world of its own, built the way a program using Bullet alone would.
class DirectLevel {
public:
    DirectLevel()
        : _dispatcher(&_configuration), _world(&_dispatcher, &_broadphase, &_solver, &_configuration) {
        // Set before any body is added, because addRigidBody copies the world's gravity into each
        // dynamic body.
        _world.setGravity(btVector3(0, -9.81f, 0));
        const int enemy = Layers::NameToLayer("Enemy");
        const int obstacle = Layers::NameToLayer("Obstacle");
        for (int x = 0; x < 14; ++x)
            for (int z = 0; z < 14; ++z) {
                btTransform pose = btTransform::getIdentity();
                pose.setOrigin(btVector3(2.0f * x, 0.0f, 2.0f * z));
                switch ((x + z) % 4) {
                case 0:
                    AddStatic(_wall, pose, obstacle);
                    break;
                case 1:
                    AddStatic(_ball, pose, 0);
                    break;
                case 2: {
                    // Mass 0 gives a body that forces cannot move, and the kinematic flag marks it
                    // as one that code moves. Disabling deactivation keeps Bullet from putting it
                    // to sleep.
                    btRigidBody& body = AddBody(_capsule, pose, 0.0f, enemy);
                    body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                    body.setActivationState(DISABLE_DEACTIVATION);
                    break;
                }
                default: {
                    btRigidBody& body = AddBody(_crate, pose, 1.0f, 0);
                    // Contacts are still detected but push nothing apart, which is how a trigger
                    // behaves. The flag is added to the existing ones so that those are kept.
                    body.setCollisionFlags(body.getCollisionFlags() |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
                    // Has to follow AddBody: adding the body gives it the world's gravity, which
                    // would overwrite an earlier zero, and the crate would then fall out of the
                    // grid during the steps.
                    body.setGravity(btVector3(0, 0, 0));
                    break;
                }
                }
            }
        // With zero substeps Bullet advances by exactly the time passed in, as one step. With a
        // substep limit it would collect time and run fixed steps out of it, so a call could do no
        // step at all.
        _world.stepSimulation(0.02f, 0, 0.02f);
    }
    ~DirectLevel() {
        // The world holds plain pointers and its own destructor still goes through the objects it
        // contains. _objects is declared after _world and is therefore destroyed first, so
        // everything must be taken out here while it is still alive.
        for (auto& object : _objects)
            _world.removeCollisionObject(object.get());
    }
    btDiscreteDynamicsWorld& World() { return _world; }

private:
    // The layer becomes a single group bit, for example layer 3 gives 8, and the mask of -1
    // accepts every group, which leaves the choice to the query's own mask. The pose is set before
    // the object is added because Bullet computes its broadphase bounds at that moment.
    void AddStatic(btCollisionShape& shape, const btTransform& pose, int layer) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(pose);
        _world.addCollisionObject(object.get(), int(1u << layer), -1);
        _objects.push_back(std::move(object));
    }
    btRigidBody& AddBody(btCollisionShape& shape, const btTransform& pose, float mass, int layer) {
        btVector3 inertia(0, 0, 0);
        // A body of mass 0 keeps zero inertia, which Bullet takes as immovable; only a real mass
        // needs the shape's inertia.
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia);
        body->setWorldTransform(pose);
        // Taken before the pointer is moved into _objects, after which body is empty. The
        // reference stays good when the vector grows, since the body itself lives on the heap.
        btRigidBody& added = *body;
        _world.addRigidBody(body.get(), int(1u << layer), -1);
        _objects.push_back(std::move(body));
        return added;
    }

    // The order of these members matters. The dispatcher needs the configuration, and the world
    // keeps pointers to all four parts above it, so they must be built before it and destroyed
    // after it.
    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btSequentialImpulseConstraintSolver _solver;
    btDiscreteDynamicsWorld _world;
    // Bullet boxes take half extents: 0.75, 1 and 0.25 are the 1.5 × 2 × 0.5 wall of Level. Each
    // shape is shared by all objects of its kind, which only point to it.
    btBoxShape _wall{btVector3(0.75f, 1.0f, 0.25f)};
    btBoxShape _crate{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape _ball{0.6f};
    // Radius, then the height between the centres of the two caps, so the whole capsule is 1 + 2 *
    // 0.5 = 2 units tall.
    btCapsuleShape _capsule{0.5f, 1.0f};
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
};

// The fire controller's search: the enemies within weapon range of the player.
constexpr float FireRange = 5.0f;

// Counterpart of DirectRangeQuery, with the same probes, radius, layer and limit of ten results.
// Comparing found/query of the two shows whether they did the same work before their times are
// compared.
void EngineRangeQuery(benchmark::State& state) {
    Level level;
    std::array<Collider*, 10> buffer{};
    const LayerMask enemies = LayerMask::GetMask({"Enemy"});
    int i = 0, found = 0;
    for (auto _ : state) {
        found += Physics::OverlapSphereNonAlloc(Probe(i++), FireRange, buffer, enemies);
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["found/query"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(EngineRangeQuery);

// Bullet's own overlap test: a sphere object against the world, filtered by the collision groups.
void DirectRangeQuery(benchmark::State& state) {
    DirectLevel level;
    btSphereShape sphere(FireRange);
    // Never added to the world: contactTest only needs its shape and pose, so the probe cannot
    // turn up in its own results or in the simulation.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    struct Found : btCollisionWorld::ContactResultCallback {
        std::array<const btCollisionObject*, 10> buffer{};
        int count = 0;
        const btCollisionObject* last = nullptr;
        btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            // One entry per object, however many contact points it reports.
            const btCollisionObject* other = b->getCollisionObject();
            // Comparing with just the last object is enough because contactTest finishes one
            // object before it goes on to the next.
            if (other == last) return 0;
            last = other;
            // Stops at ten as the engine's buffer does; an eleventh object is dropped and not
            // counted.
            if (count < int(buffer.size())) buffer[size_t(count++)] = other;
            (void)a;
            return 0;
        }
    };
    // Relies on the mask having bit n set for layer n, the same layout DirectLevel uses for its
    // group bits.
    const int enemies = int(LayerMask::GetMask({"Enemy"}).bits);
    int i = 0, found = 0;
    for (auto _ : state) {
        // Made anew for each query, since count and last must start empty.
        Found callback;
        // Bullet tests the filter in both directions. With every group bit set here and every mask
        // bit set on the objects, one direction always passes and only the mask below decides.
        callback.m_collisionFilterGroup = -1;
        callback.m_collisionFilterMask = enemies;
        const Vector3 at = Probe(i++);
        btTransform pose = btTransform::getIdentity();
        pose.setOrigin(btVector3(at.x, at.y, at.z));
        probe.setWorldTransform(pose);
        level.World().contactTest(&probe, callback);
        found += callback.count;
        benchmark::DoNotOptimize(callback.buffer);
    }
    state.counters["found/query"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(DirectRangeQuery);

// The fire controller's line of sight: a ray toward the target through obstacles, enemies and targets.
Vector3 SightDirection(int i) {
    // The same seven slopes as in Raycast, shared by both sight benchmarks so that their rays
    // match. Normalizing makes the range a true length: a sloped ray is no longer than a straight
    // one.
    return Math::Normalized(Vector3(1.0f, 0.0f, float((i * 3) % 7 - 3) * 0.1f));
}

void EngineSightRay(benchmark::State& state) {
    Level level;
    const LayerMask sight = LayerMask::GetMask({"Obstacle", "Enemy", "Target"});
    RaycastHit hit;
    int i = 0, hits = 0;
    for (auto _ : state) {
        // From x = -1 a ray of 5 units gets no further than x = 4, so only the first three columns
        // can be hit, unlike the 30 unit rays of Raycast.
        hits +=
            Physics::Raycast(Vector3(-1.0f, 0.0f, float(i % 26)), SightDirection(i), hit, FireRange, sight);
        ++i;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hits/query"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(EngineSightRay);

void DirectSightRay(benchmark::State& state) {
    DirectLevel level;
    const int sight = int(LayerMask::GetMask({"Obstacle", "Enemy", "Target"}).bits);
    int i = 0, hits = 0;
    for (auto _ : state) {
        const btVector3 from(-1.0f, 0.0f, float(i % 26));
        const Vector3 d = SightDirection(i);
        // Bullet takes two end points instead of a direction and a length. The callback keeps the
        // nearest hit, and since it also holds the running closest fraction, each ray needs a new
        // one.
        btCollisionWorld::ClosestRayResultCallback callback(from,
                                                            from + btVector3(d.x, d.y, d.z) * FireRange);
        callback.m_collisionFilterGroup = -1;
        callback.m_collisionFilterMask = sight;
        level.World().rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
        hits += callback.hasHit();
        ++i;
        benchmark::DoNotOptimize(callback.m_hitPointWorld);
    }
    state.counters["hits/query"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(DirectSightRay);

// An enemy's view cone in the middle of the grid: 101 rays over 60 degrees and 5 units, enemies ignored.
constexpr int ConeRays = 100;
// Odd coordinates lie between the grid lines, so the cone starts in the gap between four objects,
// each about 1.41 units away from centre to centre, and not inside one of them.
const Vector3 ConeAt(13.0f, 0.25f, 13.0f);

void EngineConeScan(benchmark::State& state) {
    Level level;
    SceneObject& object = level.GetScene().CreateObject("Cone");
    object.GetTransform().SetPosition(ConeAt);
    auto& cone = object.AddComponent<Brackwater::Utility::FieldOfView>();
    cone.rayCount = ConeRays;
    cone.ignoreLayer = LayerMask::GetMask({"Enemy"});
    // One frame with the cone in place and one scan come before the timing, so first-use work
    // stays out of the figure.
    level.GetScene().Advance(0.02f);
    cone.CheckHit();
    for (auto _ : state) {
        cone.CheckHit();
        benchmark::DoNotOptimize(cone.ConeMesh().Version());
    }
    // Dividing the fan into 100 steps takes 101 rays, hence the + 1. The rate flag makes the
    // library divide the total by the elapsed time.
    state.counters["rays/s"] =
        benchmark::Counter(double(state.iterations()) * double(ConeRays + 1), benchmark::Counter::kIsRate);
}
BENCHMARK(EngineConeScan);

// The same fan with Bullet's ray test, keeping the end points as the cone's mesh would.
void DirectConeScan(benchmark::State& state) {
    DirectLevel level;
    // The inverse of the enemy mask: every layer except enemies can stop a ray, matching
    // ignoreLayer in EngineConeScan.
    const int mask = int(~LayerMask::GetMask({"Enemy"}).bits);
    const btVector3 from(ConeAt.x, ConeAt.y, ConeAt.z);
    std::array<btVector3, ConeRays + 1> ends;
    for (auto _ : state) {
        for (int k = 0; k <= ConeRays; ++k) {
            // Sweeps from 30 degrees down to -30 in steps of 0.6, converted to radians: k = 0
            // gives 30, k = 50 gives 0 (straight along x) and k = 100 gives -30.
            const float angle = (30.0f - 60.0f * float(k) / float(ConeRays)) * 0.017453292f;
            const btVector3 to = from + btVector3(std::cos(angle), 0.0f, std::sin(angle)) * 5.0f;
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            callback.m_collisionFilterGroup = -1;
            callback.m_collisionFilterMask = mask;
            level.World().rayTest(from, to, callback);
            // A ray that hits nothing keeps its far end, so the array holds a valid point for
            // every ray.
            ends[size_t(k)] = callback.hasHit() ? callback.m_hitPointWorld : to;
        }
        benchmark::DoNotOptimize(ends);
    }
    state.counters["rays/s"] =
        benchmark::Counter(double(state.iterations()) * double(ConeRays + 1), benchmark::Counter::kIsRate);
}
BENCHMARK(DirectConeScan);

// ---------------------------------------------------------------------------------------------------------
// The same answers from the leanest use of Bullet we know: its broad phase walked directly, the collision
// filter tested on each proxy before any narrow phase, one result kept. A ray keeps only the nearest hit
// and shortens itself at each one, so candidates behind it are skipped (Bullet's own single-result ray
// callback over its broad-phase ray walk, without the world's ray test around it). An overlap takes the
// candidates from a box query on the broad phase (what a ghost object's pair list would hold, fresh for a
// probe that jumps from place to place) and keeps those the dispatcher's collision algorithm for the pair
// finds touching, the algorithms kept between queries as a pair cache keeps them (no creation per query,
// as the world's contact test has).

// The nearest hit of one ray: the world's closest-hit callback, fed by the broad phase's ray walk.
struct LeanRay : btBroadphaseRayCallback {
    btCollisionWorld::ClosestRayResultCallback result;
    btTransform fromPose, toPose;
    int mask = -1;
    LeanRay(const btVector3& from, const btVector3& to, int filterMask) : result(from, to), mask(filterMask) {
        const btVector3 d = (to - from).normalized();
        for (int i = 0; i < 3; ++i)
            m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / d[i];
        m_signs[0] = m_rayDirectionInverse[0] < 0;
        m_signs[1] = m_rayDirectionInverse[1] < 0;
        m_signs[2] = m_rayDirectionInverse[2] < 0;
        m_lambda_max = (to - from).dot(d);
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        result.m_collisionFilterGroup = -1;
        result.m_collisionFilterMask = mask;
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if ((proxy->m_collisionFilterGroup & mask) == 0) return true;
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                        object->getWorldTransform(), result);
        // The walk's reach shrinks to the nearest hit so far.
        m_lambda_max = result.m_closestHitFraction * (toPose.getOrigin() - fromPose.getOrigin()).length();
        return true;
    }
};

template <float Length> void LeanRayAt(benchmark::State& state, int mask) {
    DirectLevel level;
    btBroadphaseInterface& broadphase = *level.World().getBroadphase();
    int i = 0, hits = 0;
    for (auto _ : state) {
        const btVector3 from(-1.0f, 0.0f, float(i % 26));
        const Vector3 d = SightDirection(i);
        const btVector3 to = from + btVector3(d.x, d.y, d.z) * Length;
        LeanRay ray(from, to, mask);
        broadphase.rayTest(from, to, ray);
        hits += ray.result.hasHit();
        ++i;
        benchmark::DoNotOptimize(ray.result.m_hitPointWorld);
    }
    state.counters["hits/query"] = benchmark::Counter(double(hits) / double(state.iterations()));
}

void LeanSightRay(benchmark::State& state) {
    LeanRayAt<FireRange>(state, int(LayerMask::GetMask({"Obstacle", "Enemy", "Target"}).bits));
}
BENCHMARK(LeanSightRay);

// The engine's 30 m ray (Raycast above) again, on the default layers, beside its lean twin.
void EngineLongRay(benchmark::State& state) {
    Level level;
    RaycastHit hit;
    int i = 0, hits = 0;
    for (auto _ : state) {
        hits += Physics::Raycast(Vector3(-1.0f, 0.0f, float(i % 26)), SightDirection(i), hit, 30.0f);
        ++i;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hits/query"] = benchmark::Counter(double(hits) / double(state.iterations()));
}
BENCHMARK(EngineLongRay);

void LeanLongRay(benchmark::State& state) {
    LeanRayAt<30.0f>(state, int(Physics::DefaultRaycastLayers.bits));
}
BENCHMARK(LeanLongRay);

// The colliders touching a sphere: broad-phase candidates on the mask's layers, then the probe's pair
// with each candidate run through the collision algorithm Bullet's dispatcher picks for the two shapes,
// kept per candidate between queries as a pair cache keeps them.
template <class Keep> struct LeanOverlap : btBroadphaseAabbCallback {
    struct Touch : btManifoldResult {
        bool touching = false;
        void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override {
            if (depth <= 0) touching = true;
        }
    };
    btCollisionWorld& world;
    btSphereShape sphere;
    btCollisionObject probe;
    btTransform pose;
    int mask = -1;
    Keep keep;
    std::unordered_map<const btCollisionObject*, btCollisionAlgorithm*> pairs;
    LeanOverlap(btCollisionWorld& w, btScalar radius, int filterMask, Keep k)
        : world(w), sphere(radius), mask(filterMask), keep(k) {
        probe.setCollisionShape(&sphere);
    }
    ~LeanOverlap() override {
        for (auto& [object, algorithm] : pairs) {
            algorithm->~btCollisionAlgorithm();
            world.getDispatcher()->freeCollisionAlgorithm(algorithm);
        }
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if ((proxy->m_collisionFilterGroup & mask) == 0) return true;
        auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        btCollisionObjectWrapper a(nullptr, &sphere, &probe, pose, -1, -1);
        btCollisionObjectWrapper b(nullptr, object->getCollisionShape(), object, object->getWorldTransform(),
                                   -1, -1);
        btCollisionAlgorithm*& algorithm = pairs[object];
        if (!algorithm)
            algorithm = world.getDispatcher()->findAlgorithm(&a, &b, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
        Touch touch;
        touch.setBody0Wrap(&a);
        touch.setBody1Wrap(&b);
        algorithm->processCollision(&a, &b, world.getDispatchInfo(), &touch);
        if (touch.touching) keep(object);
        return true;
    }
    void At(btBroadphaseInterface& broadphase, const Vector3& at) {
        pose.setIdentity();
        pose.setOrigin(btVector3(at.x, at.y, at.z));
        probe.setWorldTransform(pose);
        btVector3 lo, hi;
        sphere.getAabb(pose, lo, hi);
        broadphase.aabbTest(lo, hi, *this);
    }
};

void LeanRangeQuery(benchmark::State& state) {
    DirectLevel level;
    btBroadphaseInterface& broadphase = *level.World().getBroadphase();
    std::array<const btCollisionObject*, 10> buffer{};
    int count = 0;
    auto keep = [&](const btCollisionObject* o) {
        if (count < int(buffer.size())) buffer[size_t(count++)] = o;
    };
    LeanOverlap<decltype(keep)> overlap(level.World(), FireRange, int(LayerMask::GetMask({"Enemy"}).bits),
                                        keep);
    int i = 0, found = 0;
    for (auto _ : state) {
        count = 0;
        overlap.At(broadphase, Probe(i++));
        found += count;
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["found/query"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(LeanRangeQuery);

// The overlap that returns a new list, every layer: the engine's allocating form and its lean twin.
void EngineListQuery(benchmark::State& state) {
    Level level;
    int i = 0;
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<Collider*> list = Physics::OverlapSphere(Probe(i++), FireRange);
        found += list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["found/query"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(EngineListQuery);

void LeanListQuery(benchmark::State& state) {
    DirectLevel level;
    btBroadphaseInterface& broadphase = *level.World().getBroadphase();
    std::vector<const btCollisionObject*>* list = nullptr;
    auto keep = [&](const btCollisionObject* o) { list->push_back(o); };
    LeanOverlap<decltype(keep)> overlap(level.World(), FireRange, int(LayerMask::All().bits), keep);
    int i = 0;
    size_t found = 0;
    for (auto _ : state) {
        std::vector<const btCollisionObject*> result;
        list = &result;
        overlap.At(broadphase, Probe(i++));
        found += result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["found/query"] = benchmark::Counter(double(found) / double(state.iterations()));
}
BENCHMARK(LeanListQuery);

// The same loop as PhysicsStep without the allocation counter, to be read against DirectStep.
void EngineStep(benchmark::State& state) {
    Level level;
    PhysicsWorld& world = level.GetScene().GetSystem<PhysicsWorld>();
    world.PhysicsStep(0.02f);
    for (auto _ : state)
        world.PhysicsStep(0.02f);
}
BENCHMARK(EngineStep);

// Needs no warm-up step of its own, as the DirectLevel constructor has already run one. The
// arguments are the same as there, so each iteration is exactly one step of 0.02 seconds.
void DirectStep(benchmark::State& state) {
    DirectLevel level;
    for (auto _ : state)
        level.World().stepSimulation(0.02f, 0, 0.02f);
}
BENCHMARK(DirectStep);

} // namespace

BENCHMARK_MAIN();
