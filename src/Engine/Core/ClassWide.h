// Class-wide (static) state of components: flags, cached instances and events. Every value registers
// itself, and every new scene puts all of them back to their initial values so scenes do not leak.
#pragma once

#include <functional>
#include <utility>

namespace Engine {

class ClassWideRegistry {
public:
    static void Add(std::function<void()> reset);
    // Resets every registered value; the Scene constructor calls it.
    static void ResetAll();
};

template <class T> class ClassWide {
public:
    ClassWide() : _value() { Register(); }
    explicit ClassWide(T initial) : _value(std::move(initial)) { Register(); }
    ClassWide(const ClassWide&) = delete;
    ClassWide& operator=(const ClassWide&) = delete;

    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }
    T& Get() { return _value; }
    void Set(T value) { _value = std::move(value); }

private:
    void Register() {
        ClassWideRegistry::Add([this, initial = _value] { _value = initial; });
    }
    T _value;
};

} // namespace Engine
