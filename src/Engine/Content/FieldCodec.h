// How each supported field type is read from JSON. A "plain" type is decoded once at load time and copied
// in; the others (inner references, and records and lists that contain them) become writers that finish
// their value at copy time, when the objects they point to exist.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Engine/Content/Asset.h"
#include "Engine/Content/AssetRef.h"
#include "Engine/Content/FieldReader.h"
#include "Engine/Content/FieldTable.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Ref.h"
#include "Engine/Core/Template.h"
#include "Engine/Math/Types.h"

namespace Engine {

template <class T> class Fields;

// The field table of T, built on first use from T::RegisterFields (defined in Fields.h).
template <class T> const FieldTable& FieldTableOf();

// "Engine.ParticleSystem" from typeid(T*): unlike typeid(T) this also works where T is only declared, so a
// TemplateRef<T> field can be registered without the header of T.
std::string PointeeTypeName(const std::type_info& pointerType);
template <class T> const std::string& ContentTypeName() {
    static const std::string name = PointeeTypeName(typeid(std::remove_cv_t<T>*));
    return name;
}

template <class T>
concept HasRegisterFields = requires(Fields<T>& fields) {
    T::RegisterFields(fields);
};

template <class M> using FieldWriter = std::function<void(M&, const CopyContext*)>;

template <class M> struct FieldCodec { static constexpr bool Supported = false; };

// What a field's value is, for the content guide (below).
template <class M> std::string FieldKindOf();

template <> struct FieldCodec<bool> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "true/false"; }
    static bool Decode(const FieldReader& r, const FieldInfo&) { return r.ReadBool(); }
};

template <class M>
requires(std::is_integral_v<M> && !std::is_same_v<M, bool>) struct FieldCodec<M> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "whole number"; }
    static M Decode(const FieldReader& r, const FieldInfo& info) {
        int64_t value = r.ReadInteger();
        if (!std::in_range<M>(value))
            r.Fail(r.Text() + " is outside " + std::to_string(std::numeric_limits<M>::min()) + ".." +
                   std::to_string(std::numeric_limits<M>::max()));
        r.CheckLimits(static_cast<double>(value), info, false);
        return static_cast<M>(value);
    }
};

template <std::floating_point M> struct FieldCodec<M> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "number"; }
    static M Decode(const FieldReader& r, const FieldInfo& info) {
        double value = r.ReadNumber();
        if (value > std::numeric_limits<M>::max() || value < std::numeric_limits<M>::lowest())
            r.Fail(r.Text() + " is too large");
        r.CheckLimits(value, info, std::is_same_v<M, float>);
        return static_cast<M>(value);
    }
};

template <> struct FieldCodec<std::string> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "text"; }
    static std::string Decode(const FieldReader& r, const FieldInfo&) { return r.ReadString(); }
};

template <> struct FieldCodec<Vector2> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "[x, y]"; }
    static Vector2 Decode(const FieldReader& r, const FieldInfo&) { return r.ReadVector2(); }
};
template <> struct FieldCodec<Vector3> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "[x, y, z]"; }
    static Vector3 Decode(const FieldReader& r, const FieldInfo&) { return r.ReadVector3(); }
};
template <> struct FieldCodec<Vector4> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "[x, y, z, w]"; }
    static Vector4 Decode(const FieldReader& r, const FieldInfo&) { return r.ReadVector4(); }
};
template <> struct FieldCodec<Quaternion> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "Euler degrees [x, y, z]"; }
    static Quaternion Decode(const FieldReader& r, const FieldInfo&) { return r.ReadEuler(); }
};
template <> struct FieldCodec<Color> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "colour \"#RRGGBB(AA)\" or [r, g, b(, a)]"; }
    static Color Decode(const FieldReader& r, const FieldInfo&) { return r.ReadColor(); }
};
template <> struct FieldCodec<LayerMask> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "list of layer names"; }
    static LayerMask Decode(const FieldReader& r, const FieldInfo&) { return r.ReadLayerMask(); }
};

// Registered through Fields::Enum, which supplies the name table.
template <class M>
requires std::is_enum_v<M>
struct FieldCodec<M> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "name"; }
    static M Decode(const FieldReader& r, const FieldInfo& info) {
        return static_cast<M>(info.flags ? r.ReadFlags(info) : r.ReadEnum(info));
    }
};

// By asset name; null for none.
template <class T> struct FieldCodec<AssetRef<T>> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "asset " + TypeNameOf<T>(); }
    static AssetRef<T> Decode(const FieldReader& r, const FieldInfo&) {
        static_assert(std::is_base_of_v<Asset, T>, "an AssetRef names a class derived from Engine::Asset");
        if (r.IsNull()) return {};
        std::string name = r.ReadString();
        std::shared_ptr<const Asset> asset = r.LoadAsset(name);
        auto typed = std::dynamic_pointer_cast<const T>(asset);
        if (!typed) r.FailAssetType(name, *asset, TypeNameOf<T>());
        return AssetRef<T>(std::move(typed));
    }
};

// A shared asset held directly (a material, a mesh, an animator controller), by asset name; null for none.
template <class T>
requires std::is_base_of_v<Asset, T>
struct FieldCodec<std::shared_ptr<const T>> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "asset " + TypeNameOf<T>(); }
    static std::shared_ptr<const T> Decode(const FieldReader& r, const FieldInfo& info) {
        return FieldCodec<AssetRef<T>>::Decode(r, info).Shared();
    }
};

// By template name; the template's root must carry a T. Null for none.
template <class T> struct FieldCodec<TemplateRef<T>> {
    static constexpr bool Supported = true, Plain = true;
    static std::string Kind() { return "template (root " + ContentTypeName<T>() + ")"; }
    static TemplateRef<T> Decode(const FieldReader& r, const FieldInfo&) {
        if (r.IsNull()) return {};
        return TemplateRef<T>(r.LoadTemplate(r.ReadString(), ContentTypeName<T>()));
    }
};

// An object (T = SceneObject) or a component inside the template, by path; resolved to the copy being made.
template <class T> struct FieldCodec<Ref<T>> {
    static constexpr bool Supported = true, Plain = false;
    static std::string Kind() { return "path to " + TypeNameOf<T>(); }
    static FieldWriter<Ref<T>> Read(const FieldReader& r, const FieldInfo&) {
        if (r.IsNull()) return [](Ref<T>& ref, const CopyContext*) { ref.Reset(); };
        std::string path = r.ReadReference(TypeNameOf<T>());
        return [path = std::move(path)](Ref<T>& ref, const CopyContext* references) {
            ref = references ? references->template Find<T>(path) : Ref<T>();
        };
    }
};

template <class E> struct FieldCodec<std::vector<E>> {
    static constexpr bool Supported = FieldCodec<E>::Supported;
    static constexpr bool Plain = FieldCodec<E>::Plain;

    static std::string Kind() { return "list of " + FieldKindOf<E>(); }
    static std::vector<E> Decode(const FieldReader& r, const FieldInfo& info) {
        std::vector<E> values;
        const size_t count = r.Size();
        values.reserve(count);
        for (size_t i = 0; i < count; ++i)
            values.push_back(FieldCodec<E>::Decode(r.Element(i), info));
        return values;
    }
    static FieldWriter<std::vector<E>> Read(const FieldReader& r, const FieldInfo& info) {
        std::vector<FieldWriter<E>> writers;
        const size_t count = r.Size();
        writers.reserve(count);
        for (size_t i = 0; i < count; ++i)
            writers.push_back(FieldCodec<E>::Read(r.Element(i), info));
        return [writers = std::move(writers)](std::vector<E>& values, const CopyContext* references) {
            values.clear();
            values.resize(writers.size());
            for (size_t i = 0; i < writers.size(); ++i)
                writers[i](values[i], references);
        };
    }
};

// A nested plain struct with its own RegisterFields (a pool entry, an effect player). Absent fields keep
// the struct's defaults.
template <class M>
requires(HasRegisterFields<M>&& std::is_class_v<M> && !std::is_base_of_v<Object, M>) struct FieldCodec<M> {
    static constexpr bool Supported = true, Plain = false;
    static std::string Kind() { return "record " + ContentTypeName<M>(); }
    static FieldWriter<M> Read(const FieldReader& r, const FieldInfo&) {
        auto setters =
            std::make_shared<const std::vector<FieldSetter>>(FieldTableOf<M>().Read(r, ContentTypeName<M>()));
        return [setters](M& value, const CopyContext* references) {
            for (const FieldSetter& set : *setters)
                set(&value, references);
        };
    }
};

// A codec that does not say what its value is describes a plain "value".
template <class M> std::string FieldKindOf() {
    if constexpr (requires { FieldCodec<M>::Kind(); })
        return FieldCodec<M>::Kind();
    else
        return "value";
}

// The record (plain struct with its own fields) a field holds, itself or as a list; void for other fields.
template <class M> struct RecordOf { using Type = void; };
template <class M>
requires(HasRegisterFields<M>&& std::is_class_v<M> && !std::is_base_of_v<Object, M>) struct RecordOf<M> {
    using Type = M;
};
template <class E> struct RecordOf<std::vector<E>> : RecordOf<E> {};

template <class M> struct IsTemplateRef : std::false_type {};
template <class T> struct IsTemplateRef<TemplateRef<T>> : std::true_type {};

template <class M> struct IsEnumField : std::is_enum<M> {};
template <class E> struct IsEnumField<std::vector<E>> : IsEnumField<E> {};

template <class M>
struct IsNumericField : std::bool_constant<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>> {};
template <class E> struct IsNumericField<std::vector<E>> : IsNumericField<E> {};

// The setter of member `member` (of C, a base of T or T itself) for the value under `r`.
template <class T, class C, class M>
FieldSetter ReadMember(M C::*member, const FieldReader& r, const FieldInfo& info) {
    if constexpr (FieldCodec<M>::Plain) {
        M value = FieldCodec<M>::Decode(r, info);
        return [member, value = std::move(value)](void* object, const CopyContext*) {
            static_cast<T*>(object)->*member = value;
        };
    } else {
        FieldWriter<M> write = FieldCodec<M>::Read(r, info);
        return [member, write = std::move(write)](void* object, const CopyContext* references) {
            write(static_cast<T*>(object)->*member, references);
        };
    }
}

} // namespace Engine
