// libFuzzer target of the content loader: every input, read as the scene, as an object template and as a
// settings asset beside the shipped content, with the game's own types registered, must load or be
// refused with a ContentError. Anything else (a crash, another exception, a hang, a leak) is a finding.
//
// The input goes through the loader's real path, files in a content folder, so what is fuzzed is what the
// game runs; the seed corpus is the shipped content folder as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "Brackwater/RegisterTypes.h"
#include "Engine/Content/ContentLoader.h"
#include "Engine/Registry/EngineTypes.h"
#include "Tarnfield/RegisterTypes.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped content, so an input can name the real templates and assets; one per process,
// as libFuzzer may run several at once.
fs::path g_folder;

void RemoveFolder() {
    std::error_code error;
    fs::remove_all(g_folder, error);
}

void Write(const fs::path& file, const uint8_t* data, size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) std::abort(); // the scratch folder itself failed: no finding to report
}

// A fresh loader each time: what one input read must not decide how the next one loads.
template <class F> void LoadOrRefuse(F&& load) {
    Engine::ContentLoader loader(g_folder);
    try {
        load(loader);
    } catch (const Engine::ContentError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Engine::RegisterEngineTypes();
    Brackwater::RegisterTypes();
    Tarnfield::RegisterTypes();
    std::string pattern = (fs::temp_directory_path() / "tarnfield-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_folder = pattern;
    fs::copy(TARNFIELD_CONTENT_DIR, g_folder, fs::copy_options::recursive);
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Write(g_folder / "scene.json", data, size);
    Write(g_folder / "templates" / "Fuzz.json", data, size);
    Write(g_folder / "assets" / "Fuzz.json", data, size);
    LoadOrRefuse([](Engine::ContentLoader& loader) { loader.LoadScene("scene.json"); });
    LoadOrRefuse([](Engine::ContentLoader& loader) { loader.LoadTemplate("Fuzz"); });
    LoadOrRefuse([](Engine::ContentLoader& loader) { loader.LoadAsset("Fuzz"); });
    return 0;
}
