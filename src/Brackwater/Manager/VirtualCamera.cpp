/*
 * Drives an engine camera and its optional follow and noise stages through references cached at
 * creation. A timed shake is a routine that writes the noise gains, waits, then zeroes them;
 * OnDisable does the zeroing when that routine was cut short. StartShake and StopShake write the
 * same two gains, so whichever wrote last decides the shake.
 */
#include "Brackwater/Manager/VirtualCamera.h"

#include "Brackwater/Manager/VirtualCameraConfigs.h"

namespace Brackwater::Manager {

void VirtualCamera::OnCreate() {
    _virtualCamera = GetComponent<Engine::VirtualCamera>();
    _virtualCameraTransposer = GetComponent<Engine::CameraFollow>();
    _virtualCameraNoise = GetComponent<Engine::CameraNoise>();
}

void VirtualCamera::SetConfigs(const VirtualCameraConfigs& configs) {
    if (!_virtualCamera) return;
    _virtualCamera->follow = configs.follow;
    _virtualCamera->lookAt = configs.lookAt;
}

void VirtualCamera::SetFollowOffsetX(float offsetX) {
    if (_virtualCameraTransposer) _virtualCameraTransposer->followOffset.x = offsetX;
}

void VirtualCamera::Enable() {
    if (_virtualCamera) _virtualCamera->SetEnabled(true);
}

void VirtualCamera::Disable() {
    if (_virtualCamera) _virtualCamera->SetEnabled(false);
}

void VirtualCamera::Shake(float amplitude, float frequency, float duration) {
    // Stopping an ended routine does nothing, so the last one is stopped whether it has finished or not.
    StopRoutine(_lastShakeRoutine);
    _lastShakeRoutine = StartRoutine(ShakeRoutine(amplitude, frequency, duration));
}

Engine::Routine VirtualCamera::ShakeRoutine(float amplitude, float frequency, float duration) {
    StartShake(amplitude, frequency);
    // True only for the length of the wait, which lets OnDisable tell an interrupted timed shake
    // from gains set directly through StartShake.
    _timedShakeWaiting = true;
    co_await Engine::WaitSeconds{duration};
    _timedShakeWaiting = false;
    StopShake();
}

void VirtualCamera::OnDisable() {
    // A routine that is still running will reset the gains itself, and gains set without a timed
    // shake are not this method's to clear.
    if (!_timedShakeWaiting || _lastShakeRoutine.Running()) return;
    _timedShakeWaiting = false;
    StopShake();
}

void VirtualCamera::StartShake(float amplitude, float frequency) {
    if (!_virtualCameraNoise) return;
    _virtualCameraNoise->amplitudeGain = amplitude;
    _virtualCameraNoise->frequencyGain = frequency;
}

void VirtualCamera::StopShake() {
    if (!_virtualCameraNoise) return;
    _virtualCameraNoise->amplitudeGain = 0.0f;
    _virtualCameraNoise->frequencyGain = 0.0f;
}

} // namespace Brackwater::Manager
