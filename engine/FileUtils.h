// File access: resource search paths, whole-file reads and the writable
// folder.
//
// A relative name is looked up in each search path in order ("res" is added
// by the game at start-up; search paths are relative to the resource root,
// which defaults to the source tree and can be set with ARENA_RESOURCE_ROOT
// or setResourceRoot). Absolute names are used as they are.
//
// The writable folder is a setting: ARENA_WRITABLE_PATH when set, otherwise
// what setWritablePath chose, otherwise $XDG_DATA_HOME/arena (or
// ~/.local/share/arena). It is created when first asked for and always ends
// with '/'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return mResourceRoot; }
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return mSearchPaths; }

    // The full path of an existing file, or "" when it is nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Whole-file reads through fullPathForFilename; nullopt when missing.
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    std::optional<std::vector<uint8_t>> getDataFromFile(const std::string& name) const;

    std::string getWritablePath();
    void setWritablePath(const std::string& path);
    // Writes a whole file atomically (temporary file, fsync, rename), and
    // then syncs the folder so that the rename itself survives a power loss.
    // Without `syncFolder` a crash at any point still leaves the old or the
    // new file whole, but a power loss soon after may bring back the old one.
    static bool writeFileAtomically(const std::string& fullPath, const std::string& content, bool syncFolder = true);
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

    // Test support: default search paths and resource root, writable path
    // setting kept.
    void reset();

    // Changes each time the resource root or the search paths change, so
    // that what a name resolved to can be remembered until then.
    uint64_t searchGeneration() const { return mSearchGeneration; }
    // How many times this object has asked the file system whether a file
    // exists (a stat) or opened one to read it, since the process started.
    uint64_t fileQueries() const { return mFileQueries; }

private:
    FileUtils();
    bool isRegularFile(const std::string& path) const;
    std::string mResourceRoot;
    std::vector<std::string> mSearchPaths;
    std::string mWritablePath;
    uint64_t mSearchGeneration = 0;
    mutable uint64_t mFileQueries = 0;
};

}  // namespace engine
