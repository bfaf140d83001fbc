// The key-value store: typed values (bool, int, float, double, string) read
// with defaults, kept in one file in the writable folder ("UserDefault.json").
//
// Values live in memory as text; set* changes memory only and flush() writes
// the whole store atomically (temporary file, fsync, rename), so a crash
// never leaves a half-written store: the file is the old store or the new
// one. The folder is not synced after the rename, so a power loss right
// after a flush may bring back the store of the flush before. A flush that would write the same text
// as the last one to a file still as that flush left it writes nothing. A missing file reads as an empty store;
// a corrupt one too, with a log line, after it has been copied aside to
// "UserDefault.json.corrupt" so nothing stored is silently lost.
//
// A value read with another type than it was written with is converted as
// text (a stored "true" read as an int is 0, as a bool true); text that does
// not parse as the asked type gives the default.
#pragma once

#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Test support: forgets the in-memory store (unflushed changes are lost);
    // the next getInstance reads the file again.
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const;
    void deleteValueForKey(const std::string& key);
    // Forgets every value in memory; the file stays as it is until the next
    // flush (after its file was deleted: the store reads as empty again, and
    // nothing forgotten is written back).
    void clear();
    // Writes the store to its file; false (and a log line) when it could not.
    bool flush();

    std::string getFilePath() const { return mPath; }
    const std::map<std::string, std::string>& values() const { return mValues; }

private:
    UserDefault();
    void load();

    std::string mPath;
    std::map<std::string, std::string> mValues;
    // What the last flush wrote, and the file's size, inode and change time
    // after it.
    std::string mWritten;
    long long mWrittenSize = -1;
    long long mWrittenInode = -1;
    long long mWrittenChange = -1;
};

}  // namespace engine
