// A fresh folder under the system's temporary folder for a benchmark's files, removed with everything in it
// when it goes; its path is empty when it could not be made.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarnfield-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) _path = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!_path.empty()) std::filesystem::remove_all(_path, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};
