// A handle to an engine object that knows when its object is gone. Its boolean test is false when it is
// empty or its object was freed; dereferencing it then throws MissingReference naming the type.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "Engine/Core/Object.h"
#include "Engine/Core/TypeName.h"

namespace Engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object)
        : _pointer(object), _token(object ? static_cast<const Object*>(object)->Token() : nullptr) {}
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _pointer(other.Get()), _token(other.Token()) {}

    explicit operator bool() const { return _token && _token->object != nullptr; }
    bool Alive() const { return static_cast<bool>(*this); }

    // The object, or nullptr when empty or freed.
    T* Get() const { return Alive() ? _pointer : nullptr; }
    T& operator*() const { return *Checked(); }
    T* operator->() const { return Checked(); }

    // Same target (both may be dead); an empty Ref equals only an empty or dead one.
    template <class U> bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return !Alive(); }
    bool operator==(const T* other) const { return Get() == other; }

    void Reset() {
        _pointer = nullptr;
        _token.reset();
    }

    // A dynamic cast that keeps the liveness token.
    template <class U> Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

    const std::shared_ptr<LifeToken>& Token() const { return _token; }
    // The raw pointer even if dead; for identity comparisons only.
    const void* Identity() const { return _pointer; }

private:
    T* Checked() const {
        if (!Alive()) throw MissingReference(TypeNameOf<T>());
        return _pointer;
    }

    T* _pointer = nullptr;
    std::shared_ptr<LifeToken> _token;
};

} // namespace Engine
