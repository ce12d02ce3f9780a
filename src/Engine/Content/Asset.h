// The base of shared, read-only settings assets (game settings, weapon data): loaded once from
// assets/<Name>.json, named after that file, and held by every user through an AssetRef.
#pragma once

#include "Engine/Core/Object.h"

namespace Engine {

class Asset : public Object {
public:
    Asset() = default;
    ~Asset() override = default;
};

} // namespace Engine
