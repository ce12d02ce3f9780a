#include "Engine/Cameras/VirtualCamera.h"

#include "Engine/Content/Fields.h"

#include "Engine/Cameras/CameraExtension.h"
#include "Engine/Cameras/CameraSystem.h"
#include "Engine/Core/Scene.h"

namespace Engine {

namespace {
// The first active and enabled component of type T on `object`, without building a list.
template <class T> T* EnabledOn(const SceneObject& object) {
    for (const auto& c : object.Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsActiveAndEnabled()) return t;
    return nullptr;
}
} // namespace

void VirtualCamera::OnEnable() {
    _previousStateValid = false;
    CameraSystem& system = GetScene().GetSystem<CameraSystem>();
    // Taken before registering, so the camera already carries its new number when it enters the
    // system's list.
    _activationOrder = system.NextActivationOrder();
    system.Register(*this);
}

void VirtualCamera::OnDisable() {
    // The lookup can give null; then there is no list to leave.
    if (auto* system = GetScene().FindSystem<CameraSystem>()) system->Unregister(*this);
}

void VirtualCamera::RunExtensions(CameraStage stage, CameraState& state, float deltaTime) {
    for (const auto& c : GetSceneObject().Components()) {
        auto* extension = dynamic_cast<CameraExtension*>(c.get());
        if (!extension || !extension->IsActiveAndEnabled()) continue;
        try {
            extension->AfterStage(*this, stage, state, deltaTime);
        } catch (...) {
            // Logged like any other faulty call-in; the camera goes on with what it has.
            Guard(extension, "AfterStage",
                  [error = std::current_exception()] { std::rethrow_exception(error); });
        }
    }
}

const CameraState& VirtualCamera::UpdateState(float deltaTime) {
    // A negative step tells the stages that no earlier frame counts: after enabling, a deltaTime
    // of 0.016 reaches them as -1.
    const float dt = _previousStateValid ? deltaTime : -1.0f;
    Transform& t = GetTransform();
    CameraState state;
    state.lens = lens;
    state.rawPosition = t.Position();
    state.rawOrientation = t.Rotation();

    if (CameraFollow* body = EnabledOn<CameraFollow>(GetSceneObject())) body->Apply(*this, state, dt);
    RunExtensions(CameraStage::Body, state, dt);
    if (CameraAim* aim = EnabledOn<CameraAim>(GetSceneObject())) aim->Apply(*this, state, dt);
    RunExtensions(CameraStage::Aim, state, dt);
    if (CameraNoise* noise = EnabledOn<CameraNoise>(GetSceneObject())) noise->Apply(state, dt);
    RunExtensions(CameraStage::Noise, state, dt);
    // Finalize has no stage component of its own; it is the extensions' last chance to change the
    // pose.
    RunExtensions(CameraStage::Finalize, state, dt);

    t.SetPositionAndRotation(state.rawPosition, state.rawOrientation);
    _state = state;
    // Set only once every stage has returned: if one throws, the transform, the kept state and
    // this flag stay as they were.
    _previousStateValid = true;
    return _state;
}

void VirtualCamera::RegisterFields(Fields<VirtualCamera>& fields) {
    fields.Field("priority", &VirtualCamera::priority)
        .Help("the mixer shows the enabled camera of highest priority, then the latest enabled");
    fields.Field("follow", &VirtualCamera::follow).Help("the target the follow stage keeps its offset from");
    fields.Field("lookAt", &VirtualCamera::lookAt).Help("the target the aim stage turns to");
    fields.Field("lens", &VirtualCamera::lens).Help("the lens the camera hands to the view while live");
}

} // namespace Engine
