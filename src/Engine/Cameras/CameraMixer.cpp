#include "Engine/Cameras/CameraMixer.h"

#include "Engine/Content/Fields.h"

#include "Engine/Cameras/CameraSystem.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/Time.h"

namespace Engine {

void CameraMixer::OnEnable() {
    // A mixer switched back on cuts to whatever is live then.
    _live.Reset();
    _blendFrom.Reset();
    _blending = false;
    _hasOutput = false;
    GetScene().GetSystem<CameraSystem>().Register(*this);
}

void CameraMixer::OnDisable() {
    if (auto* system = GetScene().FindSystem<CameraSystem>()) system->Unregister(*this);
}

void CameraMixer::UpdateOutput() {
    const float dt = ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    CameraSystem* system = GetScene().FindSystem<CameraSystem>();
    VirtualCamera* candidate = system ? system->LiveCandidate() : nullptr;

    if (candidate != _live.Get()) {
        if (candidate && _hasOutput && !defaultBlend.IsCut()) {
            // Blending from a blend freezes its current picture rather than nesting blends.
            _blendFrom = _blending ? Ref<VirtualCamera>() : _live;
            _blendFromState = _output;
            _blendElapsed = 0.0f;
            _blending = true;
        } else {
            _blending = false;
        }
        _live = Ref<VirtualCamera>(candidate);
        if (candidate) candidate->InvalidatePreviousState();
    }
    if (!_live) {
        _blending = false;
        return;
    }

    CameraState state = _live->UpdateState(dt);
    // The tolerance absorbs the rounding of many small frame steps adding up to the blend time.
    if (_blending && _blendElapsed + 1e-4f >= defaultBlend.time) _blending = false;
    if (_blending) {
        if (_blendFrom && _blendFrom->IsActiveAndEnabled() && _blendFrom != _live)
            _blendFromState = _blendFrom->UpdateState(dt);
        state = CameraState::Blend(_blendFromState, state, defaultBlend.Weight(_blendElapsed));
        _blendElapsed += dt;
    }
    Write(state);
}

void CameraMixer::Write(const CameraState& state) {
    GetTransform().SetPositionAndRotation(state.FinalPosition(), state.FinalOrientation());
    if (!_camera) _camera = GetComponent<Camera>();
    if (_camera) {
        _camera->fieldOfView = state.lens.fieldOfView;
        _camera->orthographicSize = state.lens.orthographicSize;
        _camera->nearClipPlane = state.lens.nearClipPlane;
        _camera->farClipPlane = state.lens.farClipPlane;
    }
    _output = state;
    _hasOutput = true;
}

void CameraMixer::RegisterFields(Fields<CameraMixer>& fields) {
    fields.Field("defaultBlend", &CameraMixer::defaultBlend)
        .Help("how the view moves to a newly live camera: a cut or a blend");
    fields.Field("ignoreTimeScale", &CameraMixer::ignoreTimeScale)
        .Help("blends and damping run on unscaled time, so slow motion does not slow the camera");
}

} // namespace Engine
