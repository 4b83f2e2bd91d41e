#include "platform/files.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif
#include <mutex>
#include <set>
#include <string>
#include <system_error>

namespace bw {

namespace fs = std::filesystem;

namespace {

// The process reads one data folder, whichever game of it asks; what it has said about the
// folder's unusable files, and the count that names its temporary files, go with it. Games on
// several threads share it, so the parts they change are locked.
struct DataFiles {
    fs::path folder = ".";
    std::mutex lock;
    std::set<std::string> reported;
    std::atomic<unsigned> temporaryCount{0};
};
DataFiles& TheDataFiles() {
    static DataFiles files;
    return files;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits a data name at slashes and backslashes; empty components are dropped.
std::vector<std::string> SplitName(std::string_view name) {
    std::vector<std::string> parts;
    std::string current;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

bool IsAbsoluteName(std::string_view name) {
    return !name.empty() && (name[0] == '/' || name[0] == '\\' || fs::path(std::string(name)).is_absolute());
}

// Finds the entry of folder whose name equals component ignoring case; the exact name wins.
std::optional<fs::path> FindEntry(const fs::path& folder, const std::string& component) {
    std::error_code ec;
    fs::path exact = folder / component;
    if (component == "." || component == ".." || fs::exists(exact, ec)) return exact;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (EqualsIgnoreCase(it->path().filename().string(), component)) return it->path();
    }
    return std::nullopt;
}

// Resolves name component by component; with keepMissing, unresolved components are appended
// as written instead of failing.
std::optional<fs::path> Resolve(std::string_view name, bool keepMissing) {
    fs::path current = IsAbsoluteName(name) ? fs::path(std::string(name)).root_path() : DataFolder();
    if (current.empty()) current = "/";
    bool missing = false;
    for (const std::string& component : SplitName(name)) {
        if (!missing) {
            if (auto found = FindEntry(current, component)) {
                current = *found;
                continue;
            }
            if (!keepMissing) return std::nullopt;
            missing = true;
        }
        current /= component;
    }
    return current;
}

}  // namespace

const fs::path& DataFolder() { return TheDataFiles().folder; }
void SetDataFolder(const fs::path& folder) { TheDataFiles().folder = folder; }

void ReportUnusableDataFile(std::string_view name, bool damaged) {
    // Keyed by the folder and the name in one letter case: the same file asked for by two
    // spellings is named once, and a test's own data folder starts afresh.
    std::string key = DataFolder().string() + '|';
    for (char c : name) key += c == '/' ? '\\' : static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    DataFiles& files = TheDataFiles();
    const std::lock_guard hold(files.lock);
    if (!files.reported.insert(key).second) return;
    std::fprintf(stderr, "Brinewick: %.*s is %s\n", static_cast<int>(name.size()), name.data(), damaged ? "damaged" : "missing");
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

std::optional<fs::path> ResolveDataPath(std::string_view name) {
    if (SplitName(name).empty()) return std::nullopt;
    return Resolve(name, false);
}

fs::path ResolveDataPathForWrite(std::string_view name) { return *Resolve(name, true); }

bool DataFileExists(std::string_view name) {
    auto path = ResolveDataPath(name);
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

FileResult ReadWholeFile(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return FileResult::NotFound;
    std::FILE* f = std::fopen(path.string().c_str(), "rb");
    if (!f) return FileResult::ReadError;
    FileResult result = FileResult::Ok;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (n < sizeof chunk) {
            if (std::ferror(f)) result = FileResult::ReadError;
            break;
        }
    }
    std::fclose(f);
    if (result != FileResult::Ok) bytes.clear();
    return result;
}

FileResult ReadDataFile(std::string_view name, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    auto path = ResolveDataPath(name);
    if (!path) return FileResult::NotFound;
    return ReadWholeFile(*path, bytes);
}

namespace {

int ProcessId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

std::string TemporarySuffix(int id, unsigned count) {
    return "." + std::to_string(id) + "-" + std::to_string(count) + ".tmp";
}

// Whether name is path's file name followed by a suffix of TemporarySuffix's form.
bool IsTemporaryOf(const std::string& name, const std::string& file) {
    if (name.size() <= file.size() + 4 || name.compare(0, file.size(), file) != 0 || !name.ends_with(".tmp")) return false;
    const std::string_view middle = std::string_view(name).substr(file.size(), name.size() - file.size() - 4);
    const std::size_t dash = middle.find('-');
    const auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    return middle.size() > 1 && middle[0] == '.' && dash != std::string_view::npos && digits(middle.substr(1, dash - 1)) &&
           digits(middle.substr(dash + 1));
}

// Creates a temporary file beside path that no other writer has open: named after this process
// and a count, and created exclusively, so two games saving at once never write into one file.
std::FILE* CreateTemporaryBeside(const fs::path& path, fs::path& temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path;
        temp += TemporarySuffix(ProcessId(), TheDataFiles().temporaryCount++);
        if (std::FILE* f = std::fopen(temp.string().c_str(), "wbx")) return f;
        if (errno != EEXIST) return nullptr;  // left by a killed run of the same id: try the next count
    }
    return nullptr;
}

// Puts the folder's entries on disk, so that after a power loss the folder names the file the
// rename made current, not the one it replaced.
bool SyncFolder(const fs::path& folder) {
#ifdef _WIN32
    (void)folder;  // the rename is journalled by the file system; a folder cannot be flushed
    return true;
#else
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0 || errno == EINVAL;  // EINVAL: this file system syncs no folders
    close(fd);
    return ok;
#endif
}

}  // namespace

FileResult WriteFileAtomically(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    fs::path temp;
    std::FILE* f = CreateTemporaryBeside(path, temp);
    if (!f) return FileResult::WriteError;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fflush(f) == 0) && ok;
#ifdef _WIN32
    ok = (_commit(_fileno(f)) == 0) && ok;
#else
    ok = (fsync(fileno(f)) == 0) && ok;  // the data is on disk before the rename makes it current
#endif
    ok = (std::fclose(f) == 0) && ok;
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        return FileResult::WriteError;
    }
    return SyncFolder(path.parent_path()) ? FileResult::Ok : FileResult::WriteError;
}

void RemoveLeftoverTemporaries(const fs::path& path) {
    const std::string file = path.filename().string();
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code ec;
    for (fs::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!IsTemporaryOf(it->path().filename().string(), file)) continue;
        std::error_code own;
        if (it->is_regular_file(own) && it->last_write_time(own) < cutoff && !own) fs::remove(it->path(), own);
    }
}

}  // namespace bw
