// The content guide's field reference is what the field registry holds: a field added, renamed or given new
// limits without the guide written again (scripts/content-guide) fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/FieldGuide.h"
#include "Engine/Registry/EngineTypes.h"
#include "Tarnfield/RegisterTypes.h"

namespace {

constexpr const char* Begin = "<!-- BEGIN build/tarnfield --describe-fields -->\n";
constexpr const char* End = "<!-- END build/tarnfield --describe-fields -->\n";

std::string Guide() {
    std::ifstream in(std::filesystem::path(TARNFIELD_CONTENT_DIR).parent_path() / "docs" / "content.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(ContentGuide, FieldSectionMatchesTheRegistry) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    const std::string fields = Engine::DescribeFields();
    // What an author looks for first is there, with its limits: the pools' records and a weapon's range.
    EXPECT_NE(fields.find("#### `Brackwater.Manager.ObjectPooler`"), std::string::npos);
    EXPECT_NE(fields.find("| `levelPrefabs` | list of template (root Brackwater.Level) |"),
              std::string::npos);

    const std::string guide = Guide();
    const size_t begin = guide.find(Begin), end = guide.find(End);
    ASSERT_NE(begin, std::string::npos) << "docs/content.md has no field section";
    ASSERT_NE(end, std::string::npos) << "docs/content.md has no end of its field section";
    const size_t start = begin + std::string(Begin).size();
    EXPECT_EQ(guide.substr(start, end - start), fields)
        << "run scripts/content-guide to write the guide again";
}
