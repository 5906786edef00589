#pragma once
// The preferences store: strings by key, kept in memory and written through to one file per
// player (docs/store.md). A kill or a power cut during a write leaves the old or the new file.

#include <atomic>
#include <bitset>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// The folder of the store when the game is not given --data-dir: $XDG_DATA_HOME/inkroll when
// XDG_DATA_HOME is an absolute path, else $HOME/.local/share/inkroll, else inkroll in the
// working folder.
std::filesystem::path defaultDataFolder();

class Prefs {
public:
    // When a write reaches the disk. Now: before setString returns. Behind: a worker thread
    // writes the newest state of the store while the game goes on, so a flush to disk never
    // stalls a frame; flush() and the destructor wait for it.
    enum class Writes { Now, Behind };

    // Takes the folder's lock (folder/prefs.lock), then reads folder/prefs.json if it exists. A
    // file that cannot be read is left untouched until the first write, which first moves it
    // aside (prefs.json.corrupt-YYYYMMDD-HHMMSS). While another program holds the lock, the
    // store says so once on stderr, reads as usual and never writes.
    explicit Prefs(std::filesystem::path folder, Writes writes = Writes::Now);
    ~Prefs();  // waits for the writes still behind
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    std::string getString(const std::string& key, const std::string& fallback) const;
    bool has(const std::string& key) const;

    // Stores the value and writes the whole store to disk (see Writes). Failures are reported
    // on stderr, once per kind, and the value stays in memory.
    void setString(const std::string& key, const std::string& value);

    // Returns once everything set so far is on disk (at once with Writes::Now).
    void flush();

    // For a value the game cannot read and is about to replace: copies it to a free key beside
    // it, key.corrupt-YYYYMMDD-HHMMSS (local time; -1, -2, ... when taken), writes the store and
    // names the copy in one line on stderr. Returns the new key.
    std::string keepAside(const std::string& key);

    const std::filesystem::path& file() const { return storeFile; }

    // False while another program holds the folder: nothing set here reaches the disk.
    bool saving() const { return !inUse; }

    // The values of a store file's text; nullopt, and why, when it is not one.
    static std::optional<std::map<std::string, std::string>> readText(const std::string& text, std::string& why);

    // Holds back the writes of a group of saves and writes the store once when the group ends,
    // so the game pays for one flush to disk, and a kill leaves the store before or after the
    // whole group.
    class Batch {
    public:
        explicit Batch(Prefs* prefs);  // nullptr: no store, nothing to hold back
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Prefs* prefs_;
    };

private:
    enum class Failure { CreateFolder, Lock, WriteTemporary, Replace, SyncFolder, KeepAside, Count };

    std::filesystem::path folder;
    std::filesystem::path storeFile;
    std::map<std::string, std::string> values;
    int lockFd = -1;      // the folder's lock file, locked, once taken
    std::atomic<bool> inUse = false;  // another program holds the lock: never write
    std::string unreadable;  // why the file on disk could not be read: not ours to overwrite until kept aside
    std::bitset<static_cast<std::size_t>(Failure::Count)> reported;
    int batches = 0;       // open Batch groups
    bool pending = false;  // a write held back by them

    // Writes::Behind: the text the worker writes next, and whether it is writing one now. The
    // worker alone touches the disk and the fields above that only writing uses.
    std::mutex writerMutex;
    std::condition_variable writerWake, writerIdle;
    std::optional<std::string> nextText;
    bool writing = false;
    bool stopping = false;
    std::thread writer;

    int takeLock();
    void removeStaleTemporaries();
    void load();
    void save();
    void writeToDisk(const std::string& text);
    void writeBehind();
    bool keepUnreadableAside();
    void report(Failure kind, const std::string& what);
};
