#include "Engine/Content/FieldGuide.h"

#include <cmath>
#include <cstdint>
#include <fmt/format.h>
#include <map>
#include <string_view>

#include "Engine/Content/ContentRegistry.h"
#include "Engine/Content/FieldTable.h"

namespace Engine {

namespace {

// A number as an author would type it: whole numbers in full, others without trailing zeros.
std::string Number(double value) {
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return fmt::format("{}", static_cast<int64_t>(value));
    return fmt::format("{:g}", value);
}

// A limit at the end of a 32-bit integer's range or beyond (a float's largest) is no limit to an author.
bool Open(double limit) {
    return std::abs(limit) >= 2147483647.0;
}

std::string Limits(const FieldInfo& field) {
    if (field.hasRange) {
        if (Open(field.min) && Open(field.max)) return {};
        if (Open(field.max)) return "at least " + Number(field.min);
        if (Open(field.min)) return "at most " + Number(field.max);
        return Number(field.min) + " to " + Number(field.max);
    }
    if (field.enumNames.empty()) return {};
    std::string names;
    for (const auto& [name, value] : field.enumNames)
        names += (names.empty() ? "" : ", ") + fmt::format("`{}`", name);
    return (field.flags ? "any of " : "one of ") + names;
}

// A table cell may not hold a bar; the flags' kind shows one.
std::string Cell(std::string_view text) {
    std::string out;
    for (char c : text)
        out += c == '|' ? std::string("\\|") : std::string(1, c);
    return out;
}

// One type's section; the records its fields hold are gathered into `records` for sections of their own.
void Describe(std::string& out, const std::string& name, const FieldTable& table,
              std::map<std::string, const FieldTable*>& records) {
    out += fmt::format("#### `{}`\n\n", name);
    if (table.Entries().empty()) {
        out += "No authored fields.\n";
    } else {
        out += "| Field | Value | Limits | What it does |\n|---|---|---|---|\n";
        for (const FieldInfo& field : table.Entries()) {
            out += fmt::format("| `{}` | {} | {} | {} |\n", field.name, Cell(field.kind), Cell(Limits(field)),
                               Cell(field.help));
            if (field.record) records.emplace(field.recordType, &field.record());
        }
    }
    if (!table.Operations().empty()) {
        std::string operations;
        for (const OperationInfo& operation : table.Operations())
            operations += (operations.empty() ? "" : ", ") + fmt::format("`{}`", operation.name);
        out += "\nOperations content may call: " + operations + ".\n";
    }
    out += "\n";
}

} // namespace

std::string DescribeFields() {
    std::string out;
    std::map<std::string, const FieldTable*> records;
    out += "### Components\n\n";
    for (const ContentRegistry::ComponentType* type : ContentRegistry::ComponentTypes())
        Describe(out, type->name, *type->fields, records);
    out += "### Settings assets\n\n";
    for (const ContentRegistry::AssetType* type : ContentRegistry::AssetTypes())
        Describe(out, type->name, *type->fields, records);
    // Records nest records (a pool list inside a pooler's record, say): described until none is new.
    out += "### Records\n\nValues of the fields above that are records, written as JSON objects.\n\n";
    std::map<std::string, bool> described;
    for (bool more = true; more;) {
        more = false;
        for (const auto& [name, table] : std::map<std::string, const FieldTable*>(records)) {
            if (described[name]) continue;
            described[name] = true;
            more = true;
            Describe(out, name, *table, records);
        }
    }
    // The last section ends the text with one newline.
    while (out.size() > 1 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n')
        out.pop_back();
    return out;
}

} // namespace Engine
