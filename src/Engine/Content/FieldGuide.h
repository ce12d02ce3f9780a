// The field registry written out for content authors: every component, settings asset and record content
// may name, each field with what its value is and its editor limits, and the operations content may call.
// Markdown, so the content guide can carry it as it is; made from the registry alone, it cannot drift.
#pragma once

#include <string>

namespace Engine {

// The registered types as they stand when called (register every type first).
std::string DescribeFields();

} // namespace Engine
