/*
 * Implements the exact-class comparison behind GameModeType and the switching of a mode, which
 * keeps the mode's flag and its scene object's activity in step.
 */
#include "Brackwater/Manager/GameModeBase.h"

#include "Brackwater/Manager/GameModeType.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/TypeName.h"

namespace Brackwater::Manager {

GameModeType GameModeType::Of(const GameModeBase& mode) {
    // The base is abstract, so a live mode is of a strict subclass and the flag needs no test.
    return GameModeType(typeid(mode), true);
}

bool GameModeType::Matches(const GameModeBase& mode) const {
    return _type && typeid(mode) == *_type;
}

std::string GameModeType::FullName() const {
    return _type ? Engine::TypeName(*_type) : std::string();
}

void GameModeBase::OnCreate() {
    Deactivate();
}

void GameModeBase::Activate() {
    // The flag changes before the scene object does, so code run by SetActive already reads the
    // new state.
    _isActive = true;
    GetSceneObject().SetActive(true);
}

void GameModeBase::Deactivate() {
    _isActive = false;
    GetSceneObject().SetActive(false);
}

} // namespace Brackwater::Manager
