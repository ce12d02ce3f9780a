#include "Engine/Content/FieldReader.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "Engine/Content/ContentFile.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Content/FieldTable.h"
#include "Engine/Core/Template.h"
#include "Engine/Core/TypeName.h"
#include "Engine/Math/Math.h"

namespace Engine {

namespace {
constexpr size_t MaximumTextLength = ShownTextLength;

// With the replace handler, invalid UTF-8 is printed as a replacement character; the default
// handler would throw, and that exception would displace the error being reported.
std::string Dump(const nlohmann::json& scalar) {
    return scalar.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Prints `value` as JSON until `out` holds `limit` characters. Every level prints a character before it
// goes down, so the recursion is no deeper than `limit`, whatever the value's own depth.
void AppendText(std::string& out, const nlohmann::json& value, size_t limit) {
    if (out.size() >= limit) return;
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const nlohmann::json& element : value) {
            if (out.size() >= limit) return;
            if (!first) out += ',';
            first = false;
            AppendText(out, element, limit);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (out.size() >= limit) return;
            if (!first) out += ',';
            first = false;
            out += Dump(std::string(TextPrefix(it.key(), limit)));
            out += ':';
            AppendText(out, it.value(), limit);
        }
        out += '}';
    } else if (value.is_string()) {
        out += Dump(std::string(TextPrefix(value.get_ref<const std::string&>(), limit)));
    } else {
        out += Dump(value);
    }
}

// Returns -1 for a character that is not a hex digit; ReadColor tests the sign.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A limit that began as the float 0.1 would print as 0.10000000149011612 in double precision;
// narrowed first, it prints as 0.1.
std::string FormatLimit(double limit, bool asFloat) {
    return asFloat ? fmt::format("{}", static_cast<float>(limit)) : fmt::format("{}", limit);
}

} // namespace

// The index must be below Size(): the const operator[] of nlohmann::json does no bounds check.
FieldReader FieldReader::Element(size_t index) const {
    Size(); // refuses a non-list
    return FieldReader(*this, std::to_string(index), Value()[index]);
}

// A member that is present with the value null is returned, not reported as missing.
FieldReader FieldReader::Member(std::string_view key) const {
    if (!Value().is_object()) Fail(fmt::format("expected an object, got {}", Text()));
    auto it = Value().find(key);
    if (it == Value().end()) Fail(fmt::format("\"{}\" is missing", key));
    return FieldReader(*this, std::string(key), *it);
}

// Answers false for a value that is not an object, where Member would refuse it.
bool FieldReader::Has(std::string_view key) const {
    return Value().is_object() && Value().contains(key);
}

// The reader handed to `visit` is a temporary, so the visitor must finish with it, and with
// children made from it, before returning.
void FieldReader::ForEachMember(
    const std::function<void(const std::string& key, const FieldReader& value)>& visit) const {
    if (!Value().is_object()) Fail(fmt::format("expected an object, got {}", Text()));
    for (auto it = Value().begin(); it != Value().end(); ++it)
        visit(it.key(), FieldReader(*this, it.key(), it.value()));
}

void FieldReader::ExpectKeys(std::initializer_list<std::string_view> allowed) const {
    ExpectKeys(std::span<const std::string_view>(allowed.begin(), allowed.size()));
}

void FieldReader::ExpectKeys(std::span<const std::string_view> allowed) const {
    if (!Value().is_object()) Fail(fmt::format("expected an object, got {}", Text()));
    for (auto it = Value().begin(); it != Value().end(); ++it) {
        bool known = false;
        for (std::string_view key : allowed)
            known = known || key == it.key();
        // Failing through a child reader makes the reported path end in the unknown key instead of
        // at the object.
        if (!known)
            FieldReader(*this, it.key(), it.value())
                .Fail(fmt::format("unknown key {} (expected {})", Quote(it.key()), fmt::join(allowed, ", ")));
    }
}

size_t FieldReader::Size() const {
    if (!Value().is_array()) Fail(fmt::format("expected a list, got {}", Text()));
    return Value().size();
}

bool FieldReader::IsNull() const {
    return Value().is_null();
}

bool FieldReader::IsBool() const {
    return Value().is_boolean();
}

bool FieldReader::IsNumber() const {
    return Value().is_number();
}

bool FieldReader::IsString() const {
    return Value().is_string();
}

bool FieldReader::ReadBool() const {
    if (!Value().is_boolean()) Fail(fmt::format("expected true or false, got {}", Text()));
    return Value().get<bool>();
}

int64_t FieldReader::ReadInteger() const {
    const nlohmann::json& v = Value();
    // This test must come first, because is_number_integer is also true for unsigned values: 2^63
    // would pass there and turn negative in the conversion to int64_t.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) Fail(Text() + " is too large");
        return static_cast<int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        // 3.0 is an integer written as a float; 2.5 is not.
        double d = v.get<double>();
        // The bound lies just below 2^63 (about 9.22e18), beyond which the cast would be
        // undefined. It also stops infinity, which passes the floor test.
        if (std::floor(d) == d && std::fabs(d) < 9.0e18) return static_cast<int64_t>(d);
    }
    Fail(fmt::format("expected a whole number, got {}", Text()));
}

// Takes whole numbers as well as fractions. Narrowing to float, and the range check before it, is
// left to the caller.
double FieldReader::ReadNumber() const {
    if (!Value().is_number()) Fail(fmt::format("expected a number, got {}", Text()));
    return Value().get<double>();
}

std::string FieldReader::ReadString() const {
    if (!Value().is_string()) Fail(fmt::format("expected a string, got {}", Text()));
    return Value().get<std::string>();
}

void FieldReader::ReadFloats(float* out, size_t count, const char* shape) const {
    if (!Value().is_array() || Value().size() != count)
        Fail(fmt::format("expected {} ({} numbers), got {}", shape, count, Text()));
    for (size_t i = 0; i < count; ++i) {
        double d = Element(i).ReadNumber();
        // Compared as a double, before the cast, since converting a value outside float's range is
        // undefined. The element's own reader fails, so the path names the index.
        if (std::fabs(d) > std::numeric_limits<float>::max())
            Element(i).Fail(Element(i).Text() + " is too large");
        out[i] = static_cast<float>(d);
    }
}

Vector2 FieldReader::ReadVector2() const {
    float v[2];
    ReadFloats(v, 2, "[x, y]");
    return {v[0], v[1]};
}

Vector3 FieldReader::ReadVector3() const {
    float v[3];
    ReadFloats(v, 3, "[x, y, z]");
    return {v[0], v[1], v[2]};
}

Vector4 FieldReader::ReadVector4() const {
    float v[4];
    ReadFloats(v, 4, "[x, y, z, w]");
    return {v[0], v[1], v[2], v[3]};
}

Quaternion FieldReader::ReadEuler() const {
    float v[3];
    ReadFloats(v, 3, "Euler angles in degrees [x, y, z]");
    return Math::Euler(v[0], v[1], v[2]);
}

Color FieldReader::ReadColor() const {
    const nlohmann::json& v = Value();
    if (v.is_string()) {
        const std::string text = v.get<std::string>();
        // Seven characters are "#" and three digit pairs, nine add the alpha pair. The odd length
        // also keeps text[i + 1] below inside the string.
        bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        float channels[4] = {1, 1, 1, 1};
        // i runs over 1, 3, 5, 7 and i / 2 gives channel 0 to 3. "#FF8000" becomes 1, 128/255
        // (about 0.502) and 0, while alpha keeps its default of 1.
        for (size_t i = 1; ok && i < text.size(); i += 2) {
            int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
            ok = high >= 0 && low >= 0;
            if (ok) channels[i / 2] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        if (!ok) Fail(fmt::format("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got {}", Text()));
        return {channels[0], channels[1], channels[2], channels[3]};
    }
    if (!v.is_array() || (v.size() != 3 && v.size() != 4))
        Fail(fmt::format("expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\", got {}", Text()));
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
        FieldReader channel = Element(i);
        double d = channel.ReadNumber();
        if (d < 0 || d > 1) channel.Fail(channel.Text() + " is outside 0..1");
        channels[i] = static_cast<float>(d);
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

int FieldReader::ReadLayer() const {
    std::string name = ReadString();
    int layer = Layers::NameToLayer(name);
    if (layer < 0) Fail(fmt::format("unknown layer {}", Quote(name)));
    return layer;
}

// Layers 2 and 5 set the bits 4 and 32. A layer listed twice changes nothing, and the shift needs
// layer numbers below 32.
LayerMask FieldReader::ReadLayerMask() const {
    LayerMask mask;
    const size_t count = Size();
    for (size_t i = 0; i < count; ++i)
        mask.bits |= 1u << Element(i).ReadLayer();
    return mask;
}

int64_t FieldReader::ReadEnum(const FieldInfo& info) const {
    return EnumValue(ReadString(), info);
}

// The match is exact, including case, and the first entry wins if a name occurs twice in the
// table.
int64_t FieldReader::EnumValue(std::string_view name, const FieldInfo& info) const {
    for (const auto& [text, value] : info.enumNames)
        if (text == name) return value;
    std::vector<std::string_view> names;
    for (const auto& entry : info.enumNames)
        names.push_back(entry.first);
    Fail(fmt::format("unknown name {} (expected one of {})", Quote(name), fmt::join(names, ", ")));
}

int64_t FieldReader::ReadFlags(const FieldInfo& info) const {
    int64_t combined = 0;
    if (Value().is_array()) {
        // Each element must be one whole table name; it is not split at "|". An empty list gives
        // 0, unlike an empty string, which is refused below.
        for (size_t i = 0, n = Size(); i < n; ++i)
            combined |= Element(i).ReadEnum(info);
        return combined;
    }
    if (!Value().is_string())
        Fail(fmt::format("expected names joined by \" | \" or a list of names, got {}", Text()));
    const std::string& text = Value().get_ref<const std::string&>();
    size_t start = 0;
    // "<=" allows one more pass when the text is empty or ends in "|", so that the empty name
    // there is refused. For "A | B" the passes see "A " and " B", then start is 6, past the size
    // of 5.
    while (start <= text.size()) {
        size_t end = text.find('|', start);
        if (end == std::string::npos) end = text.size();
        std::string_view name(text.data() + start, end - start);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name.empty()) Fail(fmt::format("{} has an empty name between \"|\"", Text()));
        combined |= EnumValue(name, info);
        start = end + 1;
    }
    return combined;
}

void FieldReader::CheckLimits(double value, const FieldInfo& info, bool asFloat) const {
    if (!info.hasRange) return;
    // Both ends are allowed. In float precision an authored 0.1 meets a minimum that came from the
    // float 0.1; as doubles it would be smaller, and refused.
    bool outside = asFloat ? static_cast<float>(value) < static_cast<float>(info.min) ||
                                 static_cast<float>(value) > static_cast<float>(info.max)
                           : value < info.min || value > info.max;
    if (outside)
        Fail(fmt::format("{} is outside {}..{}", Text(), FormatLimit(info.min, asFloat),
                         FormatLimit(info.max, asFloat)));
}

std::shared_ptr<const Asset> FieldReader::LoadAsset(const std::string& name) const {
    return _file->loader.AssetFor(name, this);
}

void FieldReader::FailAssetType(const std::string& name, const Asset& asset,
                                const std::string& expected) const {
    // typeid on the reference gives the asset's actual class, so the message names what was found.
    Fail(fmt::format("the asset {} is a {}, not a {}", Quote(name), TypeName(typeid(asset)), expected));
}

std::shared_ptr<const Template> FieldReader::LoadTemplate(const std::string& name,
                                                          const std::string& rootType) const {
    return _file->loader.TemplateFor(name, rootType, this);
}

std::string FieldReader::ReadReference(const std::string& targetType) const {
    if (_file->scope == ReferenceScope::None)
        Fail("an asset cannot refer to an object; only templates and the scene can");
    const std::string raw = ReadString();
    // The form both the load-time check and the copy's look-up walk the same way.
    std::string path;
    size_t start = 0;
    // Empty and "." segments are dropped, so "/A//./B/" becomes "A/B".
    while (start <= raw.size()) {
        size_t end = raw.find('/', start);
        if (end == std::string::npos) end = raw.size();
        std::string_view segment(raw.data() + start, end - start);
        start = end + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") Fail(fmt::format("the reference {} may not go up with \"..\"", Quote(raw)));
        if (!path.empty()) path += '/';
        path += segment;
    }
    // Nothing was left, as with "" or ".". In a template that means the root, but a scene has no
    // single root to stand for.
    if (path.empty()) {
        if (_file->scope == ReferenceScope::Scene)
            Fail(fmt::format("the reference {} must start with the name of a top-level object", Quote(raw)));
        path = ".";
    }
    _file->references.push_back(PendingReference{Path(), path, targetType});
    return path;
}

std::string FieldReader::Path() const {
    if (!_parent) return {};
    // A key is shown by its start, like every name a refusal quotes.
    return _parent->Path() + "/" + PointerSegment(ShownText(_segment));
}

std::string FieldReader::Text() const {
    std::string text;
    AppendText(text, Value(), MaximumTextLength + 1);
    return ShownText(text);
}

std::string FieldReader::Quote(std::string_view text) {
    return "\"" + ShownText(text) + "\"";
}

// Going character by character keeps the "~" of an escape from being escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string FieldReader::PointerSegment(std::string_view segment) {
    std::string escaped;
    for (char c : segment) {
        if (c == '~')
            escaped += "~0";
        else if (c == '/')
            escaped += "~1";
        else
            escaped += c;
    }
    return escaped;
}

void FieldReader::CheckNesting(int levels) const {
    // Walked with a list of its own rather than by recursion: the value may be nested far deeper than
    // the call stack could follow.
    std::vector<std::pair<const nlohmann::json*, int>> open{{&Value(), 0}};
    while (!open.empty()) {
        // Copied out of the list, because pop_back destroys the entry.
        auto [value, depth] = open.back();
        open.pop_back();
        if (!value->is_structured()) continue;
        // With levels = 1, [1] passes and [[1]] fails at the inner list. Empty lists and objects
        // count as a level too.
        if (depth + 1 > levels) Fail(fmt::format("the value is nested more than {} levels deep", levels));
        for (const nlohmann::json& element : *value)
            open.emplace_back(&element, depth + 1);
    }
}

void FieldReader::CountObjects(size_t count) const {
    _file->loader.CountObjects(*this, count);
}

void FieldReader::CountCopies(int64_t copies, const FieldReader& templateName) const {
    _file->loader.CountCopies(*this, copies, templateName);
}

void FieldReader::CountInlined(const std::string& name, size_t objects) const {
    _file->loader.CountInlined(*this, name, objects);
}

void FieldReader::Fail(const std::string& reason) const {
    throw ContentError(_file->name, Path(), reason);
}

} // namespace Engine
