// The base of shared, read-only settings assets (game settings, weapon data, materials, meshes, animator
// controllers): loaded once from assets/<Name>.json, named after that file, and held by every user through
// an AssetRef or a shared pointer to const.
#pragma once

#include "Engine/Core/Object.h"

namespace Engine {

class FieldReader;

class Asset : public Object {
public:
    Asset() = default;
    ~Asset() override = default;

    // Called by the content loader once every authored field is set, before anyone else sees the asset:
    // checks what involves several fields together (a name another field must match) and builds what the
    // runtime reads from them. `fields` is the file's "fields" object (an empty one when absent); a fault
    // is refused through it (fields.Member("to").Fail(...)), and refuses the whole load.
    virtual void OnLoaded(const FieldReader& fields) { (void)fields; }
};

} // namespace Engine
