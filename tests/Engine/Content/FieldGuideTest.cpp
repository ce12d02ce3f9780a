// The field reference an author reads: each field's value and limits as the registry holds them, base
// fields included, records given sections of their own, and a table that stays a table whatever a kind says.
#include <gtest/gtest.h>

#include <string>

#include "ContentTestTypes.h"
#include "Engine/Content/FieldGuide.h"

namespace {

// The section of one type, from its heading to the next.
std::string Section(const std::string& text, const std::string& type) {
    const std::string heading = "#### `" + type + "`\n";
    const size_t start = text.find(heading);
    if (start == std::string::npos) return {};
    const size_t end = text.find("#### ", start + heading.size());
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

TEST(FieldGuide, DescribesEachFieldWithItsValueAndLimits) {
    ContentTest::RegisterTestTypes();
    const std::string text = Engine::DescribeFields();
    struct Row {
        const char* type;
        const char* row; // the start of the field's row, up to its limits
    };
    const Row rows[] = {
        {"ContentTest.Turret", "| `fireRate` | number | 0.2 to 20 |"},
        {"ContentTest.Turret", "| `kind` | name | one of `Pistol`, `Rifle`, `Shotgun` |"},
        {"ContentTest.Turret", "| `modes` | list of names | one of `Pistol`, `Rifle`, `Shotgun` |"},
        {"ContentTest.Turret", "| `ammo` | whole number |  |"},
        {"ContentTest.Turret", "| `steps` | list of number | -1 to 1 |"},
        {"ContentTest.Turret", "| `settings` | asset ContentTest.Settings |  |"},
        {"ContentTest.Turret", "| `bullet` | template (root ContentTest.Bullet) |  |"},
        {"ContentTest.Turret", "| `partner` | path to ContentTest.Weapon |  |"},
        {"ContentTest.Turret", "| `pools` | list of record ContentTest.PoolEntry |  |"},
        // A record reached through a field has its own section.
        {"ContentTest.PoolEntry", "| `size` | whole number | 0 to 100 |"},
        // The bar of a flag field's spelling would split the cell: it is escaped.
        {"ContentTest.Gimbal",
         "| `locks` | names, \"A \\| B\" or [\"A\", \"B\"] | any of `None`, `Yaw`, `Pitch`, `Roll`, `All` |"},
        {"ContentTest.Gimbal", "| `gain` | number | 0 to 10 |"},
    };
    for (const Row& row : rows) {
        const std::string section = Section(text, row.type);
        EXPECT_NE(section.find(std::string("\n") + row.row), std::string::npos)
            << row.row << "\nin\n"
            << (section.empty() ? "(no section " + std::string(row.type) + ")" : section);
    }
    EXPECT_NE(Section(text, "ContentTest.Marker").find("No authored fields."), std::string::npos);
}
