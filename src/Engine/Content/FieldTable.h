// The authored fields of one class, as the content loader sees them: for each field its name, how to read
// its JSON value, and its editor limits; and the operations content may call on it (AuthoredCall.h).
// Built once per class from the class's RegisterFields.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

class CopyContext;
class FieldTable;
class FieldReader;

// Writes one field value, read and checked at load time, into an object of the owning class. `references`
// resolves inner references to the objects of the copy being made; it is null for assets, which cannot
// hold inner references.
using FieldSetter = std::function<void(void* object, const CopyContext* references)>;

struct FieldInfo {
    std::string name;
    // Reads (and checks) the JSON value under the reader; throws ContentError when it is refused.
    std::function<FieldSetter(const FieldReader& value, const FieldInfo& info)> read;
    // What the value is, as an author writes it ("number", "list of text", "asset Engine.Material").
    std::string kind;
    // What the field does, for the content guide; empty where the registration says nothing.
    std::string help;
    // A record field (or a list of records): the record's type and its fields.
    std::string recordType;
    const FieldTable& (*record)() = nullptr;
    // Editor limits, for numbers and lists of numbers.
    bool numeric = false;
    bool hasRange = false;
    double min = 0;
    double max = 0;
    // Enum fields: the authored names and their values.
    std::vector<std::pair<std::string, int64_t>> enumNames;
    // A flag enum: several names combined, "A | B" or ["A", "B"], their values or'ed together.
    bool flags = false;
    // A TemplateRef field: it names a template.
    bool namesTemplate = false;
    // Whole-number fields of a record (a plain struct): the record's own value, where a file leaves the
    // field out. Empty for other fields.
    std::function<int64_t()> recordDefault;
    // A count of copies that the class builds at run time of the template named by its field `copiesOf`
    // (a pool's size): the loader counts them, copies times the template's objects, against the objects
    // one load may build (FieldOption::CopiesOf). Empty for other fields.
    std::string copiesOf;
    int64_t copiesDefault = 0; // the count where a file leaves it out
};

// What an operation content may call takes: nothing, or one value of these kinds.
enum class ArgumentKind { None, Bool, Integer, Number, String };

// Runs the operation, its argument bound, on an object of the owning class.
using OperationCall = std::function<void(void* object)>;

struct OperationInfo {
    std::string name;
    ArgumentKind argument = ArgumentKind::None;
    // Checks the argument under the reader (null for an operation without one) and binds it; throws
    // ContentError when it is refused.
    std::function<OperationCall(const FieldReader* argument)> bind;
};

class FieldTable {
public:
    // Refuses (std::logic_error) a second field of the same name: that is a registration mistake.
    FieldInfo& Add(FieldInfo info);
    FieldInfo& At(size_t index) { return _fields[index]; }
    const FieldInfo* Find(std::string_view name) const;
    const std::vector<FieldInfo>& Entries() const { return _fields; }

    // Refuses (std::logic_error) a second operation of the same name.
    void AddOperation(OperationInfo info);
    const OperationInfo* FindOperation(std::string_view name) const;
    const std::vector<OperationInfo>& Operations() const { return _operations; }

    // Reads a JSON object of field values of `ownerType`: one setter per field present.
    // An unknown field name is refused; absent fields keep the defaults of the class. The copies that
    // count fields (FieldInfo::copiesOf) say the class will build are counted against the load's objects.
    std::vector<FieldSetter> Read(const FieldReader& values, const std::string& ownerType) const;

private:
    std::vector<FieldInfo> _fields;
    std::vector<OperationInfo> _operations;
};

} // namespace Engine
