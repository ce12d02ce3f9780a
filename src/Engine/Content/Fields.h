// Declares the authored fields of a class, once, in the class's static RegisterFields:
//
//     static void RegisterFields(Engine::Fields<Turret>& f) {
//         f.Base<Weapon>();                                  // the fields Weapon registered, first
//         f.Field("fireRate", &Turret::fireRate).Range(0.2f, 20.0f).Help("shots a second");
//         f.Field("target", &Turret::target);              // Ref<T>: path inside the template
//         f.Enum("kind", &Turret::kind, {{"Pistol", Kind::Pistol}, {"Rifle", Kind::Rifle}});
//         f.Flags("locks", &Turret::locks, {{"Yaw", Lock::Yaw}, {"Pitch", Lock::Pitch}}); // "Yaw | Pitch"
//         f.Property("fillAmount", &Turret::SetFillAmount); // written through the setter, at copy time
//         f.Operation("Reload", &Turret::Reload);           // content may call it (AuthoredCall.h)
//         f.Operation("SetArmed", &Turret::SetArmed);       // with one bool, integer, float or string
//     }
//
// Supported field types: bool, integers, float, std::string, Vector2/3/4, Quaternion (Euler degrees),
// Color, LayerMask, enums (through Enum), flag enums (through Flags), Ref<T>, AssetRef<T>,
// std::shared_ptr<const T> of an asset class T (by asset name, like AssetRef), TemplateRef<T>, nested
// records (structs with their own RegisterFields) and std::vector of each of these; and CallList, the calls
// content authors for an occasion (AuthoredCall.h), which name operations declared with Operation.
//
// Every component also takes a reserved "enabled" key beside "type" and "fields" (see ContentLoader.h).
//
// A record that builds copies of a template at run time says so, so that the loader counts them:
//     f.Field("poolObject", &Pool::poolObject);
//     f.Field("size", &Pool::size).Range(0, 1000).CopiesOf("poolObject");
//
// Base classes: a class with a RegisterFields of its own lists its base's fields (and operations) with
// Base<B>() (first, by convention). A class that declares none has the fields of the base whose
// RegisterFields it inherits; a class with none anywhere has no authored fields.
#pragma once

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Engine/Content/FieldCodec.h"

namespace Engine {

// Options of the field just declared.
class FieldOption {
public:
    FieldOption(FieldTable& table, size_t index) : _table(&table), _index(index) {}
    // Editor limits of a number (or of each number of a list): values outside are refused at load.
    FieldOption& Range(double min, double max) {
        FieldInfo& info = _table->At(_index);
        if (!info.numeric) throw std::logic_error("Range on the non-numeric field \"" + info.name + "\"");
        if (min > max) throw std::logic_error("Range with min above max on the field \"" + info.name + "\"");
        info.hasRange = true;
        info.min = min;
        info.max = max;
        return *this;
    }
    // What the field does, in a line, for the content guide (--describe-fields).
    FieldOption& Help(std::string text) {
        _table->At(_index).help = std::move(text);
        return *this;
    }
    // This whole number is how many copies of the template named by the field `templateField` (registered
    // before it) the class builds at run time, as a pool does on creation. The loader counts those copies'
    // objects against the objects one load may build, and refuses the load past that limit. Only for the
    // fields of records (plain structs), whose default count the loader can read.
    FieldOption& CopiesOf(const std::string& templateField) {
        FieldInfo& info = _table->At(_index);
        if (!info.recordDefault)
            throw std::logic_error("CopiesOf on the field \"" + info.name +
                                   "\", which is no whole-number field of a record");
        const FieldInfo* source = _table->Find(templateField);
        if (!source || !source->namesTemplate)
            throw std::logic_error("CopiesOf on the field \"" + info.name + "\" names \"" + templateField +
                                   "\", which is no template field registered before it");
        info.copiesOf = templateField;
        info.copiesDefault = info.recordDefault();
        return *this;
    }

private:
    FieldTable* _table;
    size_t _index;
};

template <class T> class Fields {
public:
    explicit Fields(FieldTable& table) : _table(table) {}

    // `member` may belong to a base of T (a field a template base declares, for example).
    template <class M, class C> FieldOption Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        static_assert(!std::is_member_function_pointer_v<M C::*>, "a field is a data member");
        static_assert(!IsEnumField<M>::value, "an enum field needs its names: register it with Enum()");
        static_assert(FieldCodec<M>::Supported, "this field type cannot be read from content");
        FieldInfo info;
        info.name = std::move(name);
        info.numeric = IsNumericField<M>::value;
        info.namesTemplate = IsTemplateRef<M>::value;
        info.kind = FieldKindOf<M>();
        using Record = typename RecordOf<M>::Type;
        if constexpr (!std::is_void_v<Record>) {
            info.recordType = ContentTypeName<Record>();
            info.record = &FieldTableOf<Record>;
        }
        if constexpr (std::is_integral_v<M> && !std::is_same_v<M, bool> && std::is_class_v<T> &&
                      !std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>)
            info.recordDefault = [member] { return static_cast<int64_t>(T{}.*member); };
        info.read = [member](const FieldReader& r, const FieldInfo& i) {
            return ReadMember<T>(member, r, i);
        };
        return Add(std::move(info));
    }

    // An enum (or a list of enums) authored by name.
    template <class E, class C>
    FieldOption Enum(std::string name, E C::*member,
                     std::initializer_list<std::pair<std::string_view, std::type_identity_t<E>>> names) {
        static_assert(std::is_enum_v<E>, "Enum() is for enum members");
        return AddEnum<E>(std::move(name), member, names);
    }
    template <class E, class C>
    FieldOption Enum(std::string name, std::vector<E> C::*member,
                     std::initializer_list<std::pair<std::string_view, std::type_identity_t<E>>> names) {
        static_assert(std::is_enum_v<E>, "Enum() is for lists of enum members");
        return AddEnum<E>(std::move(name), member, names);
    }

    // A flag enum: any of the names combined, authored as "A | B" or ["A", "B"]; the values are or'ed.
    template <class E, class C>
    FieldOption Flags(std::string name, E C::*member,
                      std::initializer_list<std::pair<std::string_view, std::type_identity_t<E>>> names) {
        static_assert(std::is_enum_v<E>, "Flags() is for enum members");
        FieldOption option = AddEnum<E>(std::move(name), member, names);
        FieldInfo& info = _table.At(_table.Entries().size() - 1);
        info.flags = true;
        info.kind = "names, \"A | B\" or [\"A\", \"B\"]";
        return option;
    }

    // A field written through a setter that does more than store (one that clamps, or rebinds state),
    // at copy time like every field. Only for values decoded at load time (no inner references).
    template <class C, class P> FieldOption Property(std::string name, void (C::*setter)(P)) {
        using M = std::remove_cvref_t<P>;
        static_assert(std::is_base_of_v<C, T>, "the setter belongs to another class");
        static_assert(!std::is_enum_v<M>,
                      "an enum property is not supported; register the member with Enum()");
        static_assert(FieldCodec<M>::Supported && FieldCodec<M>::Plain,
                      "a property takes a value read at load time");
        FieldInfo info;
        info.name = std::move(name);
        info.numeric = IsNumericField<M>::value;
        info.kind = FieldKindOf<M>();
        info.read = [setter](const FieldReader& r, const FieldInfo& i) -> FieldSetter {
            M value = FieldCodec<M>::Decode(r, i);
            return [setter, value = std::move(value)](void* object, const CopyContext*) {
                (static_cast<T*>(object)->*setter)(value);
            };
        };
        return Add(std::move(info));
    }

    // An operation content may call on a T (a button's click, AuthoredCall.h): none or one argument, a bool,
    // an integer, a float or a string, authored beside the call and checked at load. A result is dropped.
    template <class C, class R> void Operation(std::string name, R (C::*operation)()) {
        static_assert(std::is_base_of_v<C, T>, "the operation belongs to another class");
        OperationInfo info;
        info.name = std::move(name);
        info.bind = [operation](const FieldReader*) -> OperationCall {
            return [operation](void* object) { (static_cast<T*>(object)->*operation)(); };
        };
        _table.AddOperation(std::move(info));
    }
    template <class C, class R, class P> void Operation(std::string name, R (C::*operation)(P)) {
        using M = std::remove_cvref_t<P>;
        static_assert(std::is_base_of_v<C, T>, "the operation belongs to another class");
        static_assert(std::is_same_v<M, bool> || std::is_integral_v<M> || std::is_floating_point_v<M> ||
                          std::is_same_v<M, std::string>,
                      "an operation takes no argument or one bool, integer, float or string");
        OperationInfo info;
        info.name = std::move(name);
        info.argument = std::is_same_v<M, bool>       ? ArgumentKind::Bool
                        : std::is_integral_v<M>       ? ArgumentKind::Integer
                        : std::is_floating_point_v<M> ? ArgumentKind::Number
                                                      : ArgumentKind::String;
        info.bind = [operation](const FieldReader* argument) -> OperationCall {
            M value = FieldCodec<M>::Decode(*argument, FieldInfo{});
            return [operation, value = std::move(value)](void* object) {
                (static_cast<T*>(object)->*operation)(value);
            };
        };
        _table.AddOperation(std::move(info));
    }

    // Adds the fields of the registered base class B, as B declared them.
    template <class B> Fields& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>() needs a base class of T");
        static_assert(HasRegisterFields<B>, "the base class has no RegisterFields");
        for (const FieldInfo& inherited : FieldTableOf<B>().Entries()) {
            FieldInfo info = inherited;
            info.read = [read = inherited.read](const FieldReader& r, const FieldInfo& i) -> FieldSetter {
                FieldSetter set = read(r, i);
                return [set = std::move(set)](void* object, const CopyContext* references) {
                    set(static_cast<B*>(static_cast<T*>(object)), references);
                };
            };
            _table.Add(std::move(info));
        }
        for (const OperationInfo& inherited : FieldTableOf<B>().Operations()) {
            OperationInfo info = inherited;
            info.bind = [bind = inherited.bind](const FieldReader* argument) -> OperationCall {
                OperationCall call = bind(argument);
                return [call = std::move(call)](void* object) {
                    call(static_cast<B*>(static_cast<T*>(object)));
                };
            };
            _table.AddOperation(std::move(info));
        }
        return *this;
    }

private:
    FieldOption Add(FieldInfo info) {
        _table.Add(std::move(info));
        return FieldOption(_table, _table.Entries().size() - 1);
    }

    template <class E, class M, class C>
    FieldOption AddEnum(std::string name, M C::*member,
                        std::initializer_list<std::pair<std::string_view, std::type_identity_t<E>>> names) {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        FieldInfo info;
        info.name = std::move(name);
        info.kind = std::is_same_v<M, E> ? "name" : "list of names";
        for (const auto& [text, value] : names) {
            for (const auto& known : info.enumNames)
                if (known.first == text)
                    throw std::logic_error("the enum name \"" + std::string(text) + "\" of the field \"" +
                                           info.name + "\" is listed twice");
            info.enumNames.emplace_back(std::string(text), static_cast<int64_t>(value));
        }
        info.read = [member](const FieldReader& r, const FieldInfo& i) {
            return ReadMember<T>(member, r, i);
        };
        return Add(std::move(info));
    }

    FieldTable& _table;
};

// The class whose RegisterFields a class inherits, from the function's parameter.
template <class F> struct RegisterFieldsOwner {};
template <class B> struct RegisterFieldsOwner<void (*)(Fields<B>&)> { using Type = B; };

template <class T> const FieldTable& FieldTableOf() {
    static const FieldTable table = [] {
        FieldTable built;
        Fields<T> fields(built);
        if constexpr (HasRegisterFields<T>) {
            T::RegisterFields(fields);
        } else if constexpr (requires { &T::RegisterFields; }) {
            using Owner = typename RegisterFieldsOwner<decltype(&T::RegisterFields)>::Type;
            fields.template Base<Owner>();
        }
        return built;
    }();
    return table;
}

} // namespace Engine
