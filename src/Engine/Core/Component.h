// The base of everything attached to a scene object: an enabled flag and the call-ins the frame loop makes.
// Call-ins run on the main thread; an exception escaping one is logged with the component and object names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/CallIns.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Routine.h"

namespace Engine {

class SceneObject;
class Transform;
class Scene;
class Collider;
struct Collision;
struct CompanionKind;
template <class T> class ComponentCast;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& GetSceneObject() const { return *_owner; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    const std::string& Name() const override;
    // Dotted full type name, e.g. "Brackwater.Manager.GameManager".
    std::string FullTypeName() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return _live; }

    // Look-ups, see SceneObject for their order. T may be an interface the components implement.
    template <class T> Ref<T> GetComponent() const;
    template <class T> std::vector<Ref<T>> GetComponents() const;
    template <class T> Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> Ref<T> GetComponentInParent(bool includeInactive = false) const;

    // Timed routines owned by this component. The routine runs at once until its first wait. Switching the
    // object off or destroying the component ends all its routines and destroys their frames (their
    // locals) there and then, while the component is still whole.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Call-ins. Defaults do nothing.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    // A trigger pair's overlap and a solid pair's contact: Begin in the physics step the pair starts
    // touching, Stay in every later step it still does, End in the step after it stopped (PhysicsWorld.h).
    virtual void OnOverlapBegin(Collider&) {}
    virtual void OnOverlapStay(Collider&) {}
    virtual void OnOverlapEnd(Collider&) {}
    virtual void OnContactBegin(const Collision&) {}
    virtual void OnContactStay(const Collision&) {}
    virtual void OnContactEnd(const Collision&) {}
    virtual void OnDestroy() {}

    bool Created() const { return _created; }
    bool Started() const { return _started; }

private:
    friend class SceneObject;
    friend class Scene;
    template <class T> friend class ComponentCast;
    SceneObject* _owner = nullptr;
    uint32_t _typeId = 0; // its class in ComponentTypes, set when attached (its class is final by then)
    bool _enabled = true;
    bool _created = false; // OnCreate has run
    bool _live = false;    // OnEnable has run and OnDisable has not since
    bool _started = false; // OnFirstFrame has run
    // The frame passes its class overrides; the scene lists it only in those (plus the first-frame pass
    // until it has started, which every component goes through).
    CallInSet _callIns = AllCallIns;
    std::array<size_t, CallInCount> _slots{}; // position in each of the scene's pass lists it is in
    // What its class requires on the object (see Requires.h); null when added without that knowledge.
    const std::vector<const CompanionKind*>* _companions = nullptr;
};

} // namespace Engine

#include "Engine/Core/SceneObject.h"
