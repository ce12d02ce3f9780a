#include "Engine/Content/FieldTable.h"

#include <stdexcept>

#include "Engine/Content/ContentLoader.h"
#include "Engine/Content/FieldReader.h"

namespace Engine {

FieldInfo& FieldTable::Add(FieldInfo info) {
    if (Find(info.name)) throw std::logic_error("the field \"" + info.name + "\" is registered twice");
    _fields.push_back(std::move(info));
    // Refers into the vector, so a later Add can invalidate it.
    return _fields.back();
}

const FieldInfo* FieldTable::Find(std::string_view name) const {
    for (const FieldInfo& info : _fields)
        if (info.name == name) return &info;
    return nullptr;
}

void FieldTable::AddOperation(OperationInfo info) {
    if (FindOperation(info.name))
        throw std::logic_error("the operation \"" + info.name + "\" is registered twice");
    _operations.push_back(std::move(info));
}

const OperationInfo* FieldTable::FindOperation(std::string_view name) const {
    for (const OperationInfo& info : _operations)
        if (info.name == name) return &info;
    return nullptr;
}

std::vector<FieldSetter> FieldTable::Read(const FieldReader& values, const std::string& ownerType) const {
    std::vector<FieldSetter> setters;
    values.ForEachMember([&](const std::string& key, const FieldReader& value) {
        const FieldInfo* info = Find(key);
        if (!info) value.Fail("unknown field " + FieldReader::Quote(key) + " of " + ownerType);
        value.CheckNesting(ContentLoader::MaximumValueDepth);
        setters.push_back(info->read(value, *info));
    });
    // Copies the class builds at run time are objects of this load as much as those the file holds: the
    // count, or the template it copies when the count is left out, is where a refusal points.
    for (const FieldInfo& info : _fields) {
        if (info.copiesOf.empty() || !values.Has(info.copiesOf)) continue;
        const FieldReader source = values.Member(info.copiesOf);
        if (source.IsNull()) continue;
        if (values.Has(info.name)) {
            const FieldReader count = values.Member(info.name);
            count.CountCopies(count.ReadInteger(), source);
        } else {
            source.CountCopies(info.copiesDefault, source);
        }
    }
    return setters;
}

} // namespace Engine
