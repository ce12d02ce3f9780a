// A handle to an engine object that knows when its object is gone. Its boolean test is false when it is
// empty or its object was freed; dereferencing it then throws MissingReference naming the type.
// T may also be an interface (a polymorphic class that is no engine object) which a component implements:
// the handle then keeps the liveness token of the component behind it.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>

#include "Engine/Core/Object.h"
#include "Engine/Core/TypeName.h"

namespace Engine {

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // An interface pointer must point into an engine object (a component implementing it); anything else
    // is refused with std::invalid_argument, since nothing would tell the handle when it is gone.
    Ref(T* object) : _pointer(object), _token(TokenOf(object)) {}
    Ref(T& object) : Ref(&object) {}
    // `object` is part of `holder` (a component found by a look-up): no cast needed to reach the token.
    Ref(T* object, const Object& holder) : _pointer(object), _token(object ? holder.Token() : nullptr) {}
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

    // A dynamic cast that keeps the liveness token; also from a component to an interface it implements
    // and back.
    template <class U> Ref<U> As() const {
        Ref<U> cast;
        if (U* target = dynamic_cast<U*>(Get())) {
            cast._pointer = target;
            cast._token = _token;
        }
        return cast;
    }

    const std::shared_ptr<LifeToken>& Token() const { return _token; }
    // The raw pointer even if dead; for identity comparisons only.
    const void* Identity() const { return _pointer; }

private:
    template <class> friend class Ref;

    static std::shared_ptr<LifeToken> TokenOf(T* object) {
        if (!object) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(object)->Token();
        } else {
            static_assert(
                std::is_polymorphic_v<T>,
                "a Ref to an interface needs a polymorphic one, to find the engine object behind it");
            auto* holder = dynamic_cast<const Object*>(object);
            if (!holder)
                throw std::invalid_argument("A Ref to " + TypeNameOf<T>() +
                                            " needs an engine object implementing it");
            return holder->Token();
        }
    }

    T* Checked() const {
        if (!Alive()) throw MissingReference(TypeNameOf<T>());
        return _pointer;
    }

    T* _pointer = nullptr;
    std::shared_ptr<LifeToken> _token;
};

} // namespace Engine
