#include "Engine/Core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"

namespace Engine {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // A cycle would make every walk up the parent chain endless. IsChildOf is true for the
    // transform itself, so this covers self-parenting too.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("A transform cannot become a child of itself or of its own descendant", this);
        return;
    }
    SceneObject& self = GetSceneObject();
    Scene& scene = self.GetScene();
    // Activity and world pose depend on the parent chain, so they must be read before the links
    // change.
    bool wasActive = self.ActiveInHierarchy();
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();

    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    } else {
        scene.RemoveRoot(self);
    }
    _parent = parent;
    if (_parent)
        _parent->_children.push_back(this);
    else
        scene.AddRoot(self);

    if (worldPositionStays) {
        if (_parent) {
            _localPosition = _parent->InverseTransformPoint(worldPosition);
            _localRotation = glm::normalize(Math::Inverse(_parent->Rotation()) * worldRotation);
            Vector3 parentScale = _parent->LossyScale();
            // Scale is divided per axis: world 6 under parent 2 gives local 3. A parent axis of 0
            // cannot be undone, so the local value becomes 0 there.
            _localScale = {parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                           parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                           parentScale.z != 0 ? worldScale.z / parentScale.z : 0};
        } else {
            _localPosition = worldPosition;
            _localRotation = worldRotation;
            _localScale = worldScale;
        }
    }
    // Needed even when the local pose is kept, because a new parent moves the world pose of the
    // whole subtree.
    Changed();

    // Activity is compared only once links and pose are final, so callbacks run by the walk see
    // the object in its new place.
    bool isActive = self.ActiveInHierarchy();
    if (!wasActive && isActive)
        self.ActivateWalk();
    else if (wasActive && !isActive)
        scene.Deactivate(self);
}

// Relies on Changed having checked that a watcher is set. Once stamped with the current round,
// this transform makes no further reports until NewWatchRound; later changes only bump the
// counters.
void Transform::ReportSubtree() {
    // A descendant that reported in this round still has its notes pending with the watcher.
    _watchRound = s_watchRound;
    if (_watchNote) s_watcher(_watchNote);
    for (Transform* child : _children)
        if (child->_watchRound != s_watchRound) child->ReportSubtree();
}

Transform& Transform::GetChild(int index) const {
    return *_children.at(static_cast<size_t>(index));
}

int Transform::SiblingIndex() const {
    if (!_parent) return 0;
    auto& siblings = _parent->_children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& siblings = _parent->_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // The clamp follows the removal, so the largest index means last: with three siblings, 5
    // becomes 2, the end of the remaining two.
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent)
        t = t->_parent;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view name = path.substr(start, end - start);
        start = end + 1;
        // Empty and "." segments stay on the current transform, so "" returns this one and
        // "Arm//Hand" equals "Arm/Hand".
        if (name.empty() || name == ".") continue;
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->GetSceneObject().Name() == name && !child->GetSceneObject().IsDestroying()) {
                next = child;
                break;
            }
        current = next;
    }
    return const_cast<Transform*>(current);
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Changed();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    Changed();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    Changed();
}

void Transform::UpdateWorld() const {
    const Matrix4 local = glm::translate(Matrix4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(Matrix4(1.0f), _localScale);
    if (_parent) {
        const WorldPose& parent = _parent->World();
        _world.toWorld = parent.toWorld * local;
        _world.rotation = glm::normalize(parent.rotation * _localRotation);
        _world.scale = parent.scale * _localScale;
    } else {
        _world.toWorld = local;
        _world.rotation = _localRotation;
        _world.scale = _localScale;
    }
    _worldStale = false;
}

Vector3 Transform::Position() const {
    return _parent ? Vector3(World().toWorld[3]) : _localPosition;
}

Quaternion Transform::Rotation() const {
    return _parent ? World().rotation : _localRotation;
}

Vector3 Transform::LossyScale() const {
    return _parent ? World().scale : _localScale;
}

void Transform::SetPosition(const Vector3& p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(const Quaternion& q) {
    _localRotation = _parent ? glm::normalize(Math::Inverse(_parent->Rotation()) * q) : glm::normalize(q);
    Changed();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // Both setters depend only on the parent, so neither disturbs the other; Version rises by two.
    SetPosition(p);
    SetRotation(q);
}

Matrix4 Transform::LocalToWorld() const {
    return World().toWorld;
}

Matrix4 Transform::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    const Matrix4& m = World().toWorld;
    return Vector3(m[0]) * p.x + Vector3(m[1]) * p.y + Vector3(m[2]) * p.z + Vector3(m[3]);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    // Undoes TransformPoint in reverse, outermost parent first. With local position 1 and scale 2
    // on x and no rotation, 5 becomes (5 - 1) / 2 = 2. An axis scaled to 0 yields 0.
    Vector3 inParent = _parent ? _parent->InverseTransformPoint(p) : p;
    Vector3 unrotated = Math::Inverse(_localRotation) * (inParent - _localPosition);
    return {_localScale.x != 0 ? unrotated.x / _localScale.x : 0,
            _localScale.y != 0 ? unrotated.y / _localScale.y : 0,
            _localScale.z != 0 ? unrotated.z / _localScale.z : 0};
}

void Transform::Translate(const Vector3& delta, bool worldSpace) {
    // A local delta is turned by the world rotation but not scaled, so its length stays in world
    // units.
    SetPosition(Position() + (worldSpace ? delta : Rotation() * delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool worldSpace) {
    Quaternion turn = Math::Euler(eulerDegrees);
    // Multiplying on the left turns about world axes, on the right about the transform's own axes.
    if (worldSpace)
        SetRotation(turn * Rotation());
    else
        SetLocalRotation(_localRotation * turn);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 direction = worldPoint - Position();
    // A target at this position gives no direction, so the rotation is left alone.
    if (Math::Length(direction) < 1e-6f) return;
    SetRotation(Math::LookRotation(direction, worldUp));
}

} // namespace Engine
