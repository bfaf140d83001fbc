// File access: resource search paths, whole-file reads and the writable
// folder.
//
// A relative name is looked up in each search path in order ("res" is added
// by the game at start-up; search paths are relative to the resource root,
// which defaults to the source tree and can be set with ARENA_RESOURCE_ROOT
// or setResourceRoot). Absolute names are used as they are.
//
// Lookups in the read-only resource folders are remembered: a relative name
// whose every probed place lies under the resource root, and an absolute
// name there, is looked up on the file system once, and a folder found
// missing there is not looked into again. Places under the
// writable folder are never remembered (files come and go there), nor are
// folders outside the resource root (a test's own temporary folders). What
// was remembered is dropped when the search paths or the resource root
// change, when the writable folder is set or asked for (getWritablePath, the
// way to write there) and has moved, for a file this process writes through
// writeFileAtomically (the name it could be looked up by), and by
// purgeCachedEntries (for a file put into a resource folder by other means).
//
// The writable folder is a setting: ARENA_WRITABLE_PATH when set, otherwise
// what setWritablePath chose, otherwise $XDG_DATA_HOME/arena (or
// ~/.local/share/arena). It is created when first asked for and always ends
// with '/'.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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
    // Forgets every remembered lookup.
    void purgeCachedEntries();
    // A file at `fullPath` was written or removed by this process: the
    // lookups that could find it are looked up afresh.
    void noteFileChanged(const std::string& fullPath);

    // Changes each time the resource root or the search paths change, so
    // that what a name resolved to can be remembered until then.
    uint64_t searchGeneration() const { return mSearchGeneration; }
    // Changes each time remembered lookups are dropped (for any of the
    // reasons above), so that a caller's own memory of resolved names can
    // follow this one.
    uint64_t lookupGeneration() const { return mLookupGeneration; }
    // How many times this object has asked the file system whether a file
    // exists (a stat) or opened one to read it, since the process started.
    uint64_t fileQueries() const { return mFileQueries; }

private:
    FileUtils();
    bool isRegularFile(const std::string& path) const;
    // The writable folder as set, ending with '/', without creating it.
    std::string writableFolder() const;
    // Whether a lookup probing `path` may be remembered.
    bool isRememberable(const std::string& path) const;
    // Drops the remembered lookups when the writable folder moved.
    void checkRememberedFolders() const;
    std::string resolve(const std::string& name, bool* rememberable) const;
    // Whether a regular file is at `path`; in a remembered place, through
    // what is known of its folder.
    bool probe(const std::string& path, bool rememberable) const;
    void searchChanged();

    std::string mResourceRoot;
    std::vector<std::string> mSearchPaths;
    std::string mWritablePath;
    uint64_t mSearchGeneration = 0;
    mutable uint64_t mFileQueries = 0;
    // Remembered lookups: name (relative or absolute) -> full path or "".
    mutable std::unordered_map<std::string, std::string> mLookups;
    mutable std::string mLookupsWritable;  // the writable folder they were made with
    mutable bool mLookupsWritableKnown = false;
    // Folders of remembered places known to be missing or there, dropped
    // with the lookups (a file written drops its folders from the missing).
    mutable std::unordered_set<std::string> mMissingFolders, mPresentFolders;
    mutable uint64_t mLookupGeneration = 0;
};

}  // namespace engine
