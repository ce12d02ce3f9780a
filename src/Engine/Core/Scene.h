// The scene: it owns every scene object, runs the frame loop in the order the game relies on, keeps the
// clock and the routines, and hosts the engine systems (physics, tweens, cameras) that plug into a frame.
//
// One frame: physics steps (each: every OnPhysicsStep, then the systems' simulation and contact call-ins),
// OnFirstFrame of newcomers, OnFrame, resumed routines, systems after routines (tweens), OnLateFrame,
// systems after the late frame (camera mixer), destruction of what was destroyed during the frame.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "Engine/Core/ClassWide.h"
#include "Engine/Core/Component.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Template.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"

namespace Engine {

class Scene;

// An engine module's per-scene part. Systems are made on first use by Scene::GetSystem<T>() and run in the
// order they were made.
class SceneSystem {
public:
    explicit SceneSystem(Scene& scene) : _scene(scene) {}
    virtual ~SceneSystem() = default;
    // After every component's OnPhysicsStep, once per fixed step.
    virtual void PhysicsStep(float /*fixedDelta*/) {}
    // After the routines of a frame (tweens).
    virtual void AfterRoutines() {}
    // After every OnLateFrame (camera mixer).
    virtual void AfterLateFrame() {}
    // After the frame's destruction (a good time to commit or to draw).
    virtual void EndOfFrame() {}
    // `root` and its subtree stopped being active in the hierarchy: switched off or moved under an inactive
    // object (not destroyed), after their OnDisable call-ins.
    virtual void ObjectDeactivated(SceneObject& /*root*/) {}
    Scene& GetScene() const { return _scene; }

protected:
    Scene& _scene;
};

class Scene {
public:
    // Becomes the current scene and resets every class-wide value.
    Scene();
    virtual ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene being played; null when there is none.
    static Scene* Current();

    // A new, active, empty object at the scene root or under `parent`.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);

    // Copies a template: builds the hierarchy, resolves inner references, places the root at `position`
    // and `rotation` (world) under `parent`, then runs the creation steps parent first, in child order.
    SceneObject& Instantiate(const Template& source, const Vector3& position = Vector3(0.0f),
                             const Quaternion& rotation = Quaternion(1, 0, 0, 0),
                             Transform* parent = nullptr);
    // Keeps the template's own root pose.
    SceneObject& Instantiate(const Template& source, Transform* parent);
    template <class T>
    Ref<T> Instantiate(const TemplateRef<T>& source, const Vector3& position = Vector3(0.0f),
                       const Quaternion& rotation = Quaternion(1, 0, 0, 0), Transform* parent = nullptr) {
        if (!source) return {};
        return Instantiate(*source.Get(), position, rotation, parent).template GetComponent<T>();
    }
    // Instantiates every top-level node of `source` at the scene root, each with its own pose; inner
    // references resolve from a virtual root whose children are those nodes ("Canvas/Joystick").
    void Load(const Template& source);
    // Between frames only: destroys every object now (OnDisable, OnDestroy, freed, as at a frame's end),
    // resets every class-wide value and the clock's settings (time scale, fixed step, frame rate) as a new
    // scene has them, then loads `source`. The systems, the game time and what lives outside the scene (the
    // store, the sound's sinks, the drawing backend) stay: a scene restarted in place, as a content reload
    // needs it.
    void Restart(const Template& source);
    // Between frames only: ends now what Destroy queued since the last frame's end, as that end would, so
    // work done between frames (a level rebuilt by a reload) leaves no old object alive into the next frame.
    void DestroyQueuedNow();
    // Scene objects alive, each counted once, inactive ones and those waiting for destruction included.
    size_t ObjectCount() const { return _objects.size(); }

    // Destroyed at the end of the frame: OnDisable, OnDestroy, then freed.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);

    // The first component of type T anywhere in the scene, inactive objects included, roots in creation
    // order, each depth first.
    template <class T> Ref<T> FindFirst(bool includeInactive = true) const {
        for (SceneObject* root : _roots)
            if (auto found = root->GetComponentInChildren<T>(includeInactive)) return found;
        return {};
    }
    template <class T> std::vector<Ref<T>> FindAll(bool includeInactive = true) const {
        std::vector<Ref<T>> found;
        for (SceneObject* root : _roots)
            for (auto& r : root->GetComponentsInChildren<T>(includeInactive))
                found.push_back(r);
        return found;
    }
    // A root object by name, then "Root/Child" paths. Null when absent.
    SceneObject* Find(std::string_view path) const;
    // The first object of that name anywhere, inactive ones included: roots in order, each depth first.
    // Null when there is none.
    const SceneObject* FindNamed(std::string_view name) const;
    const std::vector<SceneObject*>& Roots() const { return _roots; }

    // Runs one frame of `unscaledDelta` seconds (capped at MaximumDeltaTime).
    void Advance(float unscaledDelta);
    static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

    Clock& GetClock() { return _clock; }
    const Clock& GetClock() const { return _clock; }

    template <class T> T& GetSystem() {
        auto it = _systemIndex.find(typeid(T));
        if (it != _systemIndex.end()) return static_cast<T&>(*_systems[it->second]);
        auto system = std::make_unique<T>(*this);
        T& ref = *system;
        _systemIndex[typeid(T)] = _systems.size();
        _systems.push_back(std::move(system));
        return ref;
    }
    template <class T> T* FindSystem() const {
        auto it = _systemIndex.find(typeid(T));
        return it == _systemIndex.end() ? nullptr : static_cast<T*>(_systems[it->second].get());
    }

    // Routines, for Component. Stopping ends the owner's routines and destroys their frames at once (a
    // running one as soon as it hands control back).
    RoutineHandle StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);

private:
    friend class SceneObject;
    friend class Component;
    friend class Transform;

    struct RoutineEntry {
        Component* owner;
        std::shared_ptr<LifeToken> ownerToken;
        Routine::Handle handle; // null once finished; the entry is dropped after the routine phase
        std::shared_ptr<RoutineControl> control;
    };

    SceneObject& NewObject(std::string name);
    SceneObject& BuildNode(const TemplateNode& node,
                           std::vector<std::pair<Component*, const TemplateComponent*>>& setups);
    void RegisterComponent(Component& component);
    void AddRoot(SceneObject& object);
    void RemoveRoot(SceneObject& object);
    std::vector<SceneObject*> BuildCopy(const std::vector<const TemplateNode*>& nodes, bool sceneCopy);
    SceneObject& Activate(SceneObject& root, Transform* parent, const Vector3* position,
                          const Quaternion* rotation);
    // Disables `root`'s subtree and tells the systems it went inactive.
    void Deactivate(SceneObject& root);
    void RunPhysicsStep();
    void RunRoutines();
    void Resume(size_t index);
    void FlushDestroyed();
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void EndLife(SceneObject& object);
    void FreeObject(SceneObject& object);
    void EndRoutine(size_t index);
    void EndRoutinesOf(const SceneObject& object);
    void FinishRoutine(size_t index);
    // Takes a component out of every pass list it is in.
    void Unlist(Component& component);
    // One OnPhysicsStep, OnFrame or OnLateFrame pass over the components whose class overrides it.
    template <class Call> void RunPass(CallIn pass, const char* what, Call call);
    void CompactComponents();

    Clock _clock;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    std::vector<SceneObject*> _roots;
    // Per call-in, in registration order, the components whose class overrides it; the first-frame list
    // holds every component not yet started. Null slots are compacted at frame end.
    std::array<std::vector<Component*>, CallInCount> _passes;
    std::vector<std::shared_ptr<LifeToken>> _destroyQueue; // tokens: an entry may die before its turn
    std::vector<RoutineEntry> _routines;
    std::vector<std::unique_ptr<SceneSystem>> _systems;
    std::unordered_map<std::type_index, size_t> _systemIndex;
    bool _componentsDirty = false;
    bool _tearingDown = false;
};

// Runs `call`, logging an escaping exception with the component and object names; true when it returned.
bool Guard(const Component* component, const char* what, const std::function<void()>& call);

} // namespace Engine
