// A handle to a loaded settings asset. Assets are shared and read-only, so the handle gives const access;
// copies of the handle share the one asset object the loader made.
#pragma once

#include <memory>

#include "Engine/Core/Object.h"
#include "Engine/Core/TypeName.h"

namespace Engine {

template <class T> class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<const T> asset) : _asset(std::move(asset)) {}

    explicit operator bool() const { return static_cast<bool>(_asset); }
    // Null when empty.
    const T* Get() const { return _asset.get(); }
    // An empty handle throws MissingReference, like a Ref, instead of touching a null pointer.
    const T* operator->() const { return &Checked(); }
    const T& operator*() const { return Checked(); }
    const std::shared_ptr<const T>& Shared() const { return _asset; }

    bool operator==(const AssetRef& other) const { return _asset == other._asset; }

private:
    const T& Checked() const {
        if (!_asset) throw MissingReference(TypeNameOf<T>());
        return *_asset;
    }

    std::shared_ptr<const T> _asset;
};

} // namespace Engine
