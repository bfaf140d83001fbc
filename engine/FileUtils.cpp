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

bool FileUtils::isRegularFile(const std::string& p) const {
    ++mFileQueries;
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

FileUtils* FileUtils::getInstance() {
    static FileUtils* f = new FileUtils();
    return f;
}

FileUtils::FileUtils() { reset(); }

void FileUtils::reset() {
    mResourceRoot = defaultResourceRoot();
    mSearchPaths.clear();
    ++mSearchGeneration;
}

void FileUtils::setResourceRoot(const std::string& root) {
    mResourceRoot = root;
    ++mSearchGeneration;
}

void FileUtils::addSearchPath(const std::string& path) {
    for (const auto& p : mSearchPaths)
        if (p == path) return;
    mSearchPaths.push_back(path);
    ++mSearchGeneration;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    mSearchPaths = paths;
    ++mSearchGeneration;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolutePath(name)) return isRegularFile(name) ? name : "";
    for (const auto& sp : mSearchPaths) {
        std::string base = isAbsolutePath(sp) ? sp : mResourceRoot + "/" + sp;
        std::string candidate = base + "/" + name;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string direct = mResourceRoot + "/" + name;
    if (isRegularFile(direct)) return direct;
    return "";
}

bool FileUtils::isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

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
    if (path.back() != '/') path += '/';
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) log("FileUtils: cannot create writable folder %s: %s", path.c_str(), ec.message().c_str());
    return path;
}

void FileUtils::setWritablePath(const std::string& path) { mWritablePath = path; }

bool FileUtils::writeFileAtomically(const std::string& fullPath, const std::string& content, bool syncFolder) {
    std::string tmp = fullPath + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        log("FileUtils: cannot write %s", tmp.c_str());
        return false;
    }
    const char* p = content.data();
    size_t left = content.size();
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
    if (!syncFolder) return true;
    // Make the rename itself durable.
    std::string dir = fs::path(fullPath).parent_path().string();
    int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
