// The cast from a component to a class or interface it may be, with the answer of dynamic_cast but without
// its cost on every call: for each target type a table remembers, per component class, where the target
// sits inside that class's objects (or that it is not there), learnt from one dynamic_cast.
//
// The offset from a component to its T part depends only on the component's most derived class, which its
// object records when it is attached (Component::_typeId, a dense id per class). A component not attached
// yet has no id and gets a plain dynamic_cast. The tables are shared by all scenes and never forget: the
// engine is single-threaded, and nothing here is safe to call from two threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class Component;

// Dense ids of the component classes attached so far, from 1 (0: not known).
class ComponentTypes {
public:
    static uint32_t IdOf(const std::type_info& type);
    // One past the largest id handed out.
    static uint32_t Count();
};

template <class T> class ComponentCast {
public:
    static T* From(Component* component);
    static const T* From(const Component* component) { return From(const_cast<Component*>(component)); }

private:
    static constexpr std::ptrdiff_t Unknown = std::numeric_limits<std::ptrdiff_t>::min();
    static constexpr std::ptrdiff_t NotThere = Unknown + 1;
    // Indexed by component class id: the byte offset from the Component part to the T part.
    static inline std::vector<std::ptrdiff_t> s_offsets;
};

} // namespace Engine

#include "Engine/Core/Component.h"

namespace Engine {

template <class T> T* ComponentCast<T>::From(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        if (!component) return nullptr;
        const uint32_t id = component->_typeId;
        if (id == 0) return dynamic_cast<T*>(component);
        if (id >= s_offsets.size()) s_offsets.resize(ComponentTypes::Count(), Unknown);
        std::ptrdiff_t& offset = s_offsets[id];
        if (offset == Unknown) {
            T* cast = dynamic_cast<T*>(component);
            offset = cast ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(component) : NotThere;
            return cast;
        }
        if (offset == NotThere) return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<char*>(component) + offset);
    }
}

} // namespace Engine
