// Shared pieces of the services tests: the harness's scratch folder and log capture, and file helpers.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "Engine/Core/Log.h"
#include "Harness/LogCapture.h"
#include "Harness/TempFolder.h"

namespace ServicesTest {

using TempFolder = Testing::TempFolder;
using LogRecorder = Testing::LogCapture;

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace ServicesTest
