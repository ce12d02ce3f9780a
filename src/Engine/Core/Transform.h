// Position, rotation and scale of a scene object relative to its parent, and the hierarchy itself.
// World values are derived from the parent chain on request and kept until this transform or an ancestor
// changes, so reading them repeatedly (layout, drawing, queries) does not walk to the root each time.
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Core/Component.h"
#include "Engine/Math/Math.h"

namespace Engine {

class Transform : public Component {
public:
    Transform* Parent() const { return _parent; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    // A null parent puts the object at the scene root. Re-parenting under its own descendant is refused.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    void SetParent(const Ref<Transform>& parent, bool worldPositionStays = true) {
        SetParent(parent.Get(), worldPositionStays);
    }
    const std::vector<Transform*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform& GetChild(int index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const; // true for itself too
    // A descendant by slash-separated names relative to this transform ("Arm/Hand"); null when absent.
    Transform* Find(std::string_view path) const;

    const Vector3& LocalPosition() const { return _localPosition; }
    const Quaternion& LocalRotation() const { return _localRotation; }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 LocalEulerAngles() const { return Math::EulerAngles(_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Math::Euler(e)); }

    Vector3 Position() const;
    Quaternion Rotation() const;
    Vector3 LossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    Vector3 EulerAngles() const { return Math::EulerAngles(Rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Math::Euler(e)); }
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 Forward() const { return Rotation() * Math::Forward; }
    Vector3 Right() const { return Rotation() * Math::Right; }
    Vector3 Up() const { return Rotation() * Math::Up; }
    void SetForward(const Vector3& forward) { SetRotation(Math::LookRotation(forward)); }

    Matrix4 LocalToWorld() const;
    Matrix4 WorldToLocal() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Math::Inverse(Rotation()) * d; }

    void Translate(const Vector3& delta, bool worldSpace = false);
    // Euler turn in degrees, about local axes by default.
    void Rotate(const Vector3& eulerDegrees, bool worldSpace = false);
    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Math::Up);

    // Bumped on every change of this transform's own local pose; lets physics notice moved transforms.
    unsigned Version() const { return _version; }
    // Bumped on every change of any transform; when it has not moved, no world pose has changed.
    static uint64_t ChangeCount() { return s_changeCount; }

    // A note that a watcher (physics) pins on the transforms it mirrors. A change of a transform's pose,
    // scale or parent hands the watcher every note at and below it, so that the watcher revisits only those;
    // within one round a subtree reports once, and the watcher starts a new round when it has caught up.
    using Watcher = void (*)(void* note);
    static void SetWatcher(Watcher watcher) { s_watcher = watcher; }
    static void NewWatchRound() { ++s_watchRound; }
    void* WatchNote() const { return _watchNote; }
    void SetWatchNote(void* note) { _watchNote = note; }
    // Hands this transform's own note to the watcher, for changes that concern it alone (its object's layer).
    void ReportNote() const {
        if (_watchNote && s_watcher) s_watcher(_watchNote);
    }

private:
    friend class SceneObject;
    friend class Scene;
    void Changed() {
        ++_version;
        ++s_changeCount;
        InvalidateWorld();
        if (s_watcher && _watchRound != s_watchRound) ReportSubtree();
    }
    void ReportSubtree();
    // Invariant: a transform whose world pose is valid has valid ancestors, so a stale transform's subtree
    // is stale as a whole and the walk below can stop at the first stale descendant.
    void InvalidateWorld() {
        if (_worldStale) return;
        _worldStale = true;
        for (Transform* child : _children)
            child->InvalidateWorld();
    }
    // The world pose, brought up to date along the stale part of the parent chain.
    struct WorldPose {
        Matrix4 toWorld{1.0f};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1.0f};
    };
    const WorldPose& World() const {
        if (_worldStale) UpdateWorld();
        return _world;
    }
    void UpdateWorld() const;
    static inline uint64_t s_changeCount = 0;
    static inline Watcher s_watcher = nullptr;
    static inline uint64_t s_watchRound = 1;

    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vector3 _localPosition{0.0f};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1.0f};
    unsigned _version = 0;
    void* _watchNote = nullptr;
    uint64_t _watchRound = 0; // the round in which this subtree last reported
    mutable WorldPose _world;
    mutable bool _worldStale = true;
};

} // namespace Engine
