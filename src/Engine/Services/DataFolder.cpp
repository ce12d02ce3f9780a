/*
 * Picks one folder by trying sources in order: the override slot, the environment, the account
 * database and last the working directory. Resolve does the choosing and is repeated on each call,
 * so a changed override or environment variable shows up in the next result. Path adds the
 * creation step on top of it.
 */
#include "Engine/Services/DataFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "Engine/Core/Log.h"

namespace Engine {

namespace {

constexpr const char* AppFolderName = "tarnfield";

std::filesystem::path& OverrideSlot() {
    static std::filesystem::path folder;
    return folder;
}

// An environment variable as an absolute path; the base-directory rules tell us to ignore relative ones.
std::filesystem::path AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return {};
    std::filesystem::path path(value);
    // An unset, empty or relative value all come back as an empty path, which callers read as "try
    // the next source".
    return path.is_absolute() ? path : std::filesystem::path();
}

std::filesystem::path HomeFolder() {
    std::filesystem::path home = AbsoluteFromEnvironment("HOME");
    if (!home.empty()) return home;
    // No usable $HOME (a stripped service environment): ask the account database.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit, hence the fixed size instead.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 with a null result means the user has no account entry, so both are checked.
    // pw_dir points into the buffer, so it is copied into a path before the buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return std::filesystem::path(found->pw_dir);
    return {};
}

} // namespace

void DataFolder::SetOverride(const std::filesystem::path& folder) {
    if (folder.empty()) {
        OverrideSlot().clear();
        return;
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    // With /srv/game as the current directory, "../data" becomes /srv/game/../data and then
    // /srv/data. If the current directory cannot be read, the folder stays relative.
    OverrideSlot() = (error ? folder : absolute).lexically_normal();
}

const std::filesystem::path& DataFolder::Override() {
    return OverrideSlot();
}

std::filesystem::path DataFolder::Resolve() {
    if (!OverrideSlot().empty()) return OverrideSlot();
    std::filesystem::path dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME");
    if (!dataHome.empty()) return dataHome / AppFolderName;
    std::filesystem::path home = HomeFolder();
    if (!home.empty()) return home / ".local" / "share" / AppFolderName;
    // Nowhere better to go: keep the data beside the working directory rather than nowhere.
    std::error_code error;
    std::filesystem::path here = std::filesystem::current_path(error);
    return (error ? std::filesystem::path(".") : here) / (std::string(AppFolderName) + "-data");
}

std::filesystem::path DataFolder::Path() {
    std::filesystem::path folder = Resolve();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) Log::Error("Cannot create the data folder " + folder.string() + ": " + error.message());
    return folder;
}

} // namespace Engine
