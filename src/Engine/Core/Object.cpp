/*
 * Points a shared token at each object while it lives and nulls it on destruction, so surviving
 * Refs read as dead.
 */
#include "Engine/Core/Object.h"

namespace Engine {

Object::Object() : _token(std::make_shared<LifeToken>()) {
    _token->object = this;
}

Object::~Object() {
    _token->object = nullptr;
}

MissingReference::MissingReference(const std::string& typeName)
    : std::runtime_error("The object of type " + typeName + " has been destroyed or was never set") {}

} // namespace Engine
