// The key-value store: typed values (bool, int, float, double, string) read
// with defaults, kept in one file in the writable folder ("UserDefault.json").
//
// Values live in memory as text; set* changes memory only and flush() writes
// the whole store atomically (temporary file, fsync, rename), so a crash
// never leaves a half-written store: the file is the old store or the new
// one. The folder is not synced after the rename, so a power loss right
// after a flush may bring back the store of the flush before. A missing file
// reads as an empty store; a corrupt one too, with a log line, after it has
// been copied aside to "UserDefault.json.corrupt" so nothing stored is
// silently lost.
//
// A set that leaves a value as it was changes nothing. A flush writes only
// when the store differs from what the last flush wrote, or when the file is
// no longer the one that flush left (deleted, replaced or written over by
// anyone else); otherwise it costs one stat.
//
// A value read with another type than it was written with is converted as
// text (a stored "true" read as an int is 0, as a bool true); text that does
// not parse as the asked type gives the default.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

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
    // Inside a WriteBatch it only asks for the batch's write.
    bool flush();

    // Moves on every real change of a value (a set to another value, a delete
    // of a present key, a clear of a store holding any) and when a store is
    // read from its file. It never goes back in a process, not even across
    // destroyInstance, so a reader may keep a value it decoded for as long as
    // the count it read it at is the current one.
    std::uint64_t changeCount() const;

    // For one operation that flushes several times before it returns, with
    // nothing leaving the process in between: the flushes made while a batch
    // lives are held back, and the store is written once, when the outermost
    // batch ends, if any was asked for. The file then goes from the store
    // before the operation to the store after it; only a crash in the middle
    // could tell the difference (it finds the store from before, where each
    // flush would have left the steps up to the crash). Nothing that reads
    // the file itself, and nothing that needs a flush's result, may run
    // inside one. A request that leaves the process inside one writes the
    // held flush first (writeHeldFlush).
    class WriteBatch {
    public:
        WriteBatch();
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
    };
    // Writes at once a flush a batch holds back; the batch goes on. Called
    // before anything leaves the process, so that what the game flushed is
    // on disk before the world hears of it.
    static void writeHeldFlush();

    std::string getFilePath() const { return mPath; }
    const std::map<std::string, std::string>& values() const { return mValues; }

    // The file's text for the store as it is now (what flush writes).
    std::string serialise() const;

private:
    UserDefault();
    void load();
    void setValue(const std::string& key, std::string_view value);
    void changed();
    // Whether the file is still the one the last flush (or the load) left.
    bool fileIsAsWritten() const;
    void noteWritten(std::string text);
    void forgetWritten();

    std::string mPath;
    std::map<std::string, std::string> mValues;
    // A change since the store was last written or read.
    bool mDirty = false;
    // What the last flush wrote (or the load read, when it is exactly what a
    // flush would write), and the file's size, inode and change time after it.
    std::string mWritten;
    long long mWrittenSize = -1;
    long long mWrittenInode = -1;
    long long mWrittenChange = -1;
};

}  // namespace engine
