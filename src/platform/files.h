// Files of the data folder. The data names its files with backslashes and careless letter case
// ("Data\gui.xml" is Data/GUI.xml on disk); every open of a data file goes through
// ResolveDataPath, which resolves each path component ignoring case, as the game's first
// platform did. Readers elsewhere take bytes, not paths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace bw {

enum class FileResult { Ok, NotFound, ReadError, WriteError };

// The folder that data names are relative to; the current folder unless set.
const std::filesystem::path& DataFolder();
void SetDataFolder(const std::filesystem::path& folder);

// Path of the existing file or folder that name (backslashes or slashes, any letter case)
// designates inside the data folder; nullopt when there is none. An absolute name is resolved
// from its root instead.
std::optional<std::filesystem::path> ResolveDataPath(std::string_view name);
// Path for a file that may not exist yet: components that exist are matched ignoring case,
// the rest are kept as written.
std::filesystem::path ResolveDataPathForWrite(std::string_view name);
bool DataFileExists(std::string_view name);

// Reads the whole data file into bytes (replacing their contents). NotFound when it does not
// exist, ReadError when it exists but cannot be read; bytes is empty on failure.
FileResult ReadDataFile(std::string_view name, std::vector<std::uint8_t>& bytes);
// The same for a path outside the data folder (already resolved, letter case exact).
FileResult ReadWholeFile(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes);
// Writes bytes to a temporary file beside path and renames it over path, so that a crash or a
// full disk never leaves a half-written file: the old file stays until the new one is complete.
// The temporary file is this call's own, so writers in several processes never mix their bytes
// (the last rename wins), and the folder is synced after the rename, so a power loss keeps the
// new file. WriteError when any step fails (after a failed folder sync the new file is in place,
// but not known to be on disk).
FileResult WriteFileAtomically(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);
// Removes the temporary files that WriteFileAtomically left beside path when a run was killed
// in the middle of a write: those more than an hour old, which no running writer still has open.
void RemoveLeftoverTemporaries(const std::filesystem::path& path);

// Says on stderr that the data file name cannot be used: missing, or damaged when damaged is
// true. Once per file of a data folder; later calls for it say nothing. For the files the game
// goes on without; those it cannot start without get a message box.
void ReportUnusableDataFile(std::string_view name, bool damaged);

// True when a and b are equal ignoring ASCII letter case (the comparison of every name in the game).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace bw
