// A cursor on one JSON value of a content file being loaded: typed reads that refuse a wrong value with the
// file, the JSON path of the value and the reason, and the loader services a field needs (assets and
// templates by name, inner references checked once the whole file is read).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Engine/Core/Layers.h"
#include "Engine/Math/Types.h"

namespace Engine {

class Asset;
class Template;
struct ContentFile;
struct FieldInfo;

class FieldReader {
public:
    // The root value of a file.
    FieldReader(ContentFile& file, const nlohmann::json& value) : _file(&file), _value(&value) {}

    // Careful: a child reader points at its parent; it must not outlive it.
    FieldReader Element(size_t index) const;
    // A member that must be present.
    FieldReader Member(std::string_view key) const;
    bool Has(std::string_view key) const;
    // Members in key order; refuses a value that is not an object.
    void
    ForEachMember(const std::function<void(const std::string& key, const FieldReader& value)>& visit) const;
    // Refuses an object with a key outside `allowed` (a misspelt key would otherwise be silently ignored).
    void ExpectKeys(std::initializer_list<std::string_view> allowed) const;
    void ExpectKeys(std::span<const std::string_view> allowed) const;
    // Refuses a value that is not an array; its length otherwise.
    size_t Size() const;

    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsString() const;
    bool ReadBool() const;
    // An integral JSON number.
    int64_t ReadInteger() const;
    double ReadNumber() const;
    std::string ReadString() const;
    Vector2 ReadVector2() const;
    Vector3 ReadVector3() const;
    Vector4 ReadVector4() const;
    // Euler angles in degrees [x, y, z].
    Quaternion ReadEuler() const;
    // [r, g, b], [r, g, b, a] in 0..1, "#RRGGBB" or "#RRGGBBAA".
    Color ReadColor() const;
    // One layer name.
    int ReadLayer() const;
    // A list of layer names.
    LayerMask ReadLayerMask() const;
    // A name of the field's enum table, as its value.
    int64_t ReadEnum(const FieldInfo& info) const;
    // Names of the field's enum table combined: "A | B", or a list of names; their values or'ed together.
    int64_t ReadFlags(const FieldInfo& info) const;
    // Refuses `value` outside the field's Range; float fields compare in float precision.
    void CheckLimits(double value, const FieldInfo& info, bool asFloat) const;

    // The settings asset of that name; refuses a missing or faulty one.
    std::shared_ptr<const Asset> LoadAsset(const std::string& name) const;
    [[noreturn]] void FailAssetType(const std::string& name, const Asset& asset,
                                    const std::string& expected) const;
    // The template of that name, whose root must carry a component of `rootType` unless it is empty.
    std::shared_ptr<const Template> LoadTemplate(const std::string& name, const std::string& rootType) const;
    // Reads an inner reference path and files it for checking once the file is complete (the target may
    // come later in the file). Returns the path in the form the copy resolves: "." or "A/B".
    std::string ReadReference(const std::string& targetType) const;

    // The JSON pointer of this value in its file, e.g. "/objects/0/components/2/fields/pools/1/size"; a
    // key in it is shown by its start (ShownText), however long it is in the file.
    std::string Path() const;
    // The value as JSON text, shortened, for messages. Only the shown prefix is printed, so a huge or
    // deeply nested value costs no more than a short one.
    std::string Text() const;
    [[noreturn]] void Fail(const std::string& reason) const;
    // Refuses a value with lists or objects nested more than `levels` deep (a scalar is 0 deep).
    void CheckNesting(int levels) const;
    // Adds objects to the count the current load may build; refuses the load past its limit.
    void CountObjects(size_t count) const;
    // Adds the objects of `copies` copies of the template that `templateName` names (a template field
    // already read), built at run time, to the same count; refuses the load here past its limit.
    void CountCopies(int64_t copies, const FieldReader& templateName) const;
    // Adds a copy of the template `name`, of `objects` objects, inlined here, and the copies its pools
    // make at run time, to the same count.
    void CountInlined(const std::string& name, size_t objects) const;

    // `text` in quotes, shortened like Text(): for names and keys taken from a file.
    static std::string Quote(std::string_view text);
    // One segment of a JSON pointer ("~" and "/" escaped).
    static std::string PointerSegment(std::string_view segment);

    ContentFile& File() const { return *_file; }

private:
    FieldReader(const FieldReader& parent, std::string segment, const nlohmann::json& value)
        : _file(parent._file), _value(&value), _parent(&parent), _segment(std::move(segment)) {}
    const nlohmann::json& Value() const { return *_value; }
    void ReadFloats(float* out, size_t count, const char* shape) const;
    int64_t EnumValue(std::string_view name, const FieldInfo& info) const;

    ContentFile* _file;
    const nlohmann::json* _value;
    const FieldReader* _parent = nullptr;
    std::string _segment;
};

} // namespace Engine
