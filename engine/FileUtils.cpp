/*
 * Turns file names into full paths and reads or replaces whole files. A lookup goes from
 * fullPathForFilename to resolve, which probes the candidate places in order and reports whether
 * the answer may be kept. Kept answers, hits and misses alike, share their validity with two sets
 * of known folders; changing the search setup or moving the writable folder drops them together.
 * Callers holding resolved names of their own compare the generation counters. The const methods
 * change this shared state without a lock.
 */
#include "engine/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
std::string defaultResourceRoot() {
    if (const char* env = std::getenv("ARENA_RESOURCE_ROOT")) return env;
#ifdef ARENA_SOURCE_DIR
    return ARENA_SOURCE_DIR;
#else
    return ".";
#endif
}
}  // namespace

// stat follows symbolic links, so a link to a regular file counts as one. The query is counted
// before the call, whatever its result.
bool FileUtils::isRegularFile(const std::string& p) const {
    ++mFileQueries;
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The object is allocated once and not deleted, so it can still be used while other statics are
// destroyed at exit.
FileUtils* FileUtils::getInstance() {
    static FileUtils* f = new FileUtils();
    return f;
}

FileUtils::FileUtils() { reset(); }

// Moves both generations, since purging bumps the lookup one: a resolved name may now mean another
// file.
void FileUtils::searchChanged() {
    ++mSearchGeneration;
    purgeCachedEntries();
}

void FileUtils::reset() {
    mResourceRoot = defaultResourceRoot();
    mSearchPaths.clear();
    searchChanged();
}

void FileUtils::setResourceRoot(const std::string& root) {
    mResourceRoot = root;
    searchChanged();
}

// A path already in the list keeps its place and returns early, so the remembered lookups and both
// generations survive a repeated call.
void FileUtils::addSearchPath(const std::string& path) {
    for (const auto& p : mSearchPaths)
        if (p == path) return;
    mSearchPaths.push_back(path);
    searchChanged();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    mSearchPaths = paths;
    searchChanged();
}

// The generation moves even when nothing was remembered, so a caller comparing it sees each purge.
void FileUtils::purgeCachedEntries() {
    mLookups.clear();
    mMissingFolders.clear();
    mPresentFolders.clear();
    ++mLookupGeneration;
}

// For "/r/res/a.png" the folders "/r/res" and "/r" leave the missing set, then the lookups
// "/r/res/a.png", "r/res/a.png", "res/a.png" and "a.png" are dropped.
void FileUtils::noteFileChanged(const std::string& fullPath) {
    // Its folders are there now.
    for (size_t slash = fullPath.rfind('/'); slash != std::string::npos && slash > 0;
         slash = fullPath.rfind('/', slash - 1))
        mMissingFolders.erase(fullPath.substr(0, slash));
    // This return must come after the folder loop: a lookup that ended outside the resource root
    // is not stored, yet may have marked folders as missing.
    if (mLookups.empty()) return;
    // The lookups that could have probed this file: its absolute name and
    // every tail of it after a '/'.
    bool dropped = mLookups.erase(fullPath) > 0;
    for (size_t slash = fullPath.find('/'); slash != std::string::npos; slash = fullPath.find('/', slash + 1))
        dropped |= mLookups.erase(fullPath.substr(slash + 1)) > 0;
    if (dropped) ++mLookupGeneration;
}

std::string FileUtils::writableFolder() const {
    std::string path;
    if (const char* env = std::getenv("ARENA_WRITABLE_PATH")) {
        path = env;
    } else if (!mWritablePath.empty()) {
        path = mWritablePath;
    } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        path = std::string(xdg) + "/arena";
    } else if (const char* home = std::getenv("HOME")) {
        path = std::string(home) + "/.local/share/arena";
    } else {
        path = "/tmp/arena";
    }
    // The closing slash matters to isRememberable, which compares prefixes: "/r/save/" does not
    // match "/r/saves/x", while "/r/save" would.
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

void FileUtils::checkRememberedFolders() const {
    std::string writable = writableFolder();
    // Candidates are compared as absolute paths, so a relative folder has to be made absolute
    // before it can match them.
    if (!isAbsolutePath(writable)) {
        std::error_code ec;
        writable = fs::absolute(writable, ec).string();
    }
    mLookupsWritableKnown = true;
    // With the folder unmoved everything remembered stays, which keeps repeated getWritablePath
    // calls cheap.
    if (writable == mLookupsWritable) return;
    mLookupsWritable = writable;
    mMissingFolders.clear();
    mPresentFolders.clear();
    if (!mLookups.empty()) {
        mLookups.clear();
        ++mLookupGeneration;
    }
}

bool FileUtils::isRememberable(const std::string& path) const {
    // Only places under an absolute resource root, outside the writable
    // folder, named without "..".
    if (!isAbsolutePath(mResourceRoot) || path.find("..") != std::string::npos) return false;
    // The character after the root must be a boundary: with root "/r", "/r/a" passes and "/r2/a"
    // does not. A root that ends in '/' already contains that boundary.
    if (path.size() <= mResourceRoot.size() || path.compare(0, mResourceRoot.size(), mResourceRoot) != 0 ||
        (path[mResourceRoot.size()] != '/' && mResourceRoot.back() != '/'))
        return false;
    const std::string& writable = mLookupsWritable;
    return writable.empty() || path.compare(0, writable.size(), writable) != 0;
}

bool FileUtils::probe(const std::string& path, bool rememberable) const {
    if (!rememberable) return isRegularFile(path);
    // In the resource folders a missing folder is remembered too, so that
    // the names probed in it cost nothing more.
    const size_t slash = path.rfind('/');
    // A file directly under "/" gives an empty folder name, which switches the folder memory off
    // for it.
    const std::string folder = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
    if (!folder.empty() && mMissingFolders.count(folder)) return false;
    // The file is asked for first, so a hit costs one query. A miss in an unknown folder costs a
    // second one for the folder; later misses cost nothing if it is missing and one query if it is
    // there.
    if (isRegularFile(path)) return true;
    if (!folder.empty() && !mPresentFolders.count(folder)) {
        ++mFileQueries;
        struct stat st {};
        if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) mPresentFolders.insert(folder);
        else mMissingFolders.insert(folder);
    }
    return false;
}

// With root "/r", search path "res" and name "a.png", the places are "/r/res/a.png" and then
// "/r/a.png". The flag turns false at the first place that may not be remembered and stays so,
// because a file could later appear there and win. Places after a hit do not affect it.
std::string FileUtils::resolve(const std::string& name, bool* rememberable) const {
    if (isAbsolutePath(name)) {
        *rememberable = isRememberable(name);
        return probe(name, *rememberable) ? name : "";
    }
    *rememberable = name.find("..") == std::string::npos;
    for (const auto& sp : mSearchPaths) {
        std::string base = isAbsolutePath(sp) ? sp : mResourceRoot + "/" + sp;
        std::string candidate = base + "/" + name;
        *rememberable = *rememberable && isRememberable(candidate);
        if (probe(candidate, *rememberable)) return candidate;
    }
    std::string direct = mResourceRoot + "/" + name;
    *rememberable = *rememberable && isRememberable(direct);
    if (probe(direct, *rememberable)) return direct;
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    // The writable folder is checked again each time it is asked for (the
    // way to write into it) or set.
    if (!mLookupsWritableKnown) checkRememberedFolders();
    // A stored "" is returned as well, so a name known to be missing is not searched for again.
    if (auto it = mLookups.find(name); it != mLookups.end()) return it->second;
    bool rememberable = false;
    std::string path = resolve(name, &rememberable);
    if (rememberable) mLookups.emplace(name, path);
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

// A remembered path may point to a file that has since gone, so a failed open also gives nullopt.
// An empty file gives an empty string instead.
std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    ++mFileQueries;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::vector<uint8_t>> FileUtils::getDataFromFile(const std::string& name) const {
    auto s = getStringFromFile(name);
    if (!s) return std::nullopt;
    return std::vector<uint8_t>(s->begin(), s->end());
}

std::string FileUtils::getWritablePath() {
    const std::string path = writableFolder();
    // Comes before the folder is handed out, so that lookups made for an earlier writable folder
    // are gone once the caller starts writing.
    checkRememberedFolders();
    std::error_code ec;
    fs::create_directories(path, ec);
    // A failure is logged and the path is returned all the same; the caller's own write then
    // fails.
    if (ec) log("FileUtils: cannot create writable folder %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    mWritablePath = path;
    checkRememberedFolders();
}

// The temporary file lies beside the target because rename replaces atomically only within one
// file system. The finished file takes over its mode 0600, readable and writable by the owner
// alone.
bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& content, bool syncFolder) {
    std::string tmp = fullPath + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log("FileUtils: cannot write %s", tmp.c_str());
        return false;
    }
    const char* p = content.data();
    size_t left = content.size();
    // write may take fewer bytes than offered: if 60 of 100 go out, the next round offers the last
    // 40. Empty content skips the loop and leaves an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            log("FileUtils: write to %s failed", tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on disk before the rename; otherwise a power loss could leave the new name
    // on incomplete content.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        log("FileUtils: flushing %s failed", tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), fullPath.c_str()) != 0) {
        ::unlink(tmp.c_str());
        log("FileUtils: cannot replace %s", fullPath.c_str());
        return false;
    }
    // Done as soon as the new file is in place, whether or not the folder is synced, so a
    // remembered miss for this name cannot hide it.
    getInstance()->noteFileChanged(fullPath);
    if (!syncFolder) return true;
    // Make the rename itself durable.
    std::string dir = fs::path(fullPath).parent_path().string();
    // A bare file name has no parent part, so the current folder is synced. Failing here does not
    // change the result, as the file has already been replaced.
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
