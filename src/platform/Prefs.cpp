#include "platform/Prefs.h"

#include "platform/JsonFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* temporaryInfix = ".tmp-";

// Writes text to a new file beside path, path.tmp-XXXXXX, and flushes it to the device. The
// file is created exclusively under a name of its own: nothing already there, a link least of
// all, is ever written through. Returns 0, or the errno of the first failing step; temporary
// names the file when it was created.
int writeDurably(const fs::path& path, const std::string& text, std::string& temporary) {
    temporary = path.string() + temporaryInfix + "XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        temporary.clear();
        return errno;
    }
    int error = 0;
    for (std::size_t done = 0; done < text.size() && !error;) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (n == 0) error = EIO;
        else if (errno != EINTR) error = errno;
    }
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    return error;
}

// Makes a rename inside the folder durable; 0 or the errno.
int syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

std::string localTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// name.corrupt-<timestamp>, with -1, -2, ... added while taken(candidate): a kept copy is never
// replaced by a later one, even within the same second.
template <class Taken> std::string asideName(const std::string& name, Taken taken) {
    const std::string base = name + ".corrupt-" + localTimestamp();
    std::string candidate = base;
    for (int n = 1; taken(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

fs::path defaultDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "inkroll";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "inkroll";
    return "inkroll";
}

Prefs::Prefs(fs::path folder, Writes writes) : folder(std::move(folder)), storeFile(this->folder / "prefs.json") {
    std::error_code ec;
    fs::create_directories(this->folder, ec);  // a failure is reported by the first write
    if (takeLock() == EWOULDBLOCK) {
        inUse = true;
        std::cerr << "inkroll: the progress in " << this->folder.string()
                  << " is in use by another game; this game goes on without saving\n";
    }
    load();
    if (writes == Writes::Behind) writer = std::thread([this] { writeBehind(); });
}

Prefs::~Prefs() {
    if (writer.joinable()) {
        {
            std::lock_guard lock(writerMutex);
            stopping = true;
        }
        writerWake.notify_one();
        writer.join();
    }
    if (lockFd >= 0) ::close(lockFd);  // releases the lock
}

// One program at a time writes a folder: the lock is held on an open file in it for the life of
// the store, and the system releases it when the program ends, however it ends. Returns 0 once
// held, EWOULDBLOCK while another program holds it, or the errno that kept it from being taken.
int Prefs::takeLock() {
    const fs::path lockFile = folder / "prefs.lock";
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
#ifdef __EMSCRIPTEN__
    // The browser's file system has no locks (flock pretends to succeed) and every tab has its
    // own copy of the folder: the page asks the browser for its lock on the saves before the
    // game starts (src/platform/web/pre.js), and a tab without it writes nothing.
    if (!EM_ASM_INT({ return Module['inkrollSavesHeld'] === false ? 0 : 1; })) {
        ::close(fd);
        return EWOULDBLOCK;
    }
#endif
    lockFd = fd;
    removeStaleTemporaries();
    return 0;
}

// Temporary files left by a write that a kill or a power cut interrupted; only the holder of
// the lock writes them, so with the lock held none of them is being written.
void Prefs::removeStaleTemporaries() {
    const std::string prefix = storeFile.filename().string() + temporaryInfix;
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        if (entry->path().filename().string().rfind(prefix, 0) != 0) continue;
        if (!entry->is_directory(ec) || entry->is_symlink(ec)) ::unlink(entry->path().c_str());
    }
}

void Prefs::flush() {
    std::unique_lock lock(writerMutex);
    writerIdle.wait(lock, [this] { return !nextText && !writing; });
}

// The worker of Writes::Behind. Texts set while it writes replace one another: only the newest
// whole store is worth writing. It finishes what is left before it stops.
void Prefs::writeBehind() {
    std::unique_lock lock(writerMutex);
    for (;;) {
        writerWake.wait(lock, [this] { return nextText || stopping; });
        if (!nextText) return;
        const std::string text = std::move(*nextText);
        nextText.reset();
        writing = true;
        lock.unlock();
        writeToDisk(text);
        lock.lock();
        writing = false;
        writerIdle.notify_all();
    }
}

std::string Prefs::getString(const std::string& key, const std::string& fallback) const {
    const auto found = values.find(key);
    return found == values.end() ? fallback : found->second;
}

bool Prefs::has(const std::string& key) const { return values.count(key) != 0; }

void Prefs::setString(const std::string& key, const std::string& value) {
    values[key] = value;
    if (batches > 0) {
        pending = true;
        return;
    }
    save();
}

Prefs::Batch::Batch(Prefs* prefs) : prefs_(prefs) {
    if (prefs_) ++prefs_->batches;
}

Prefs::Batch::~Batch() {
    if (!prefs_ || --prefs_->batches > 0 || !prefs_->pending) return;
    prefs_->pending = false;
    prefs_->save();
}

std::string Prefs::keepAside(const std::string& key) {
    const std::string aside = asideName(key, [this](const std::string& candidate) { return has(candidate); });
    values[aside] = getString(key, "");
    std::cerr << "inkroll: saved value \"" << key << "\" in " << storeFile.string() << " could not be read; kept it as \""
              << aside << "\"\n";
    save();
    return aside;
}

void Prefs::load() {
    const FileRead file = readRegularFile(storeFile);
    if (file.missing) return;  // first start
    if (!file.text) {
        unreadable = file.why;
        return;
    }
    if (auto stored = readText(*file.text, unreadable)) values = std::move(*stored);
}

std::optional<std::map<std::string, std::string>> Prefs::readText(const std::string& text, std::string& why) {
    // One ill-formed UTF-8 byte costs one character, not the whole store.
    nlohmann::json stored;
    try {
        stored = parseJsonText(withValidUtf8(text));
    } catch (const JsonTextError& e) {
        why = e.what();
        return std::nullopt;
    }
    // Only an object of strings is ours to rewrite; anything else is kept for the player.
    if (!stored.is_object() ||
        !std::all_of(stored.begin(), stored.end(), [](const auto& value) { return value.is_string(); })) {
        why = "not a JSON object of strings";
        return std::nullopt;
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : stored.items()) values[key] = value.get<std::string>();
    return values;
}

void Prefs::save() {
    std::string text = nlohmann::json(values).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!writer.joinable()) {
        writeToDisk(text);
#ifdef __EMSCRIPTEN__
        // The folder is the page's in-memory copy of a browser store: hand it the new file. A tab
        // whose saves are in use by another hands over nothing: its copy is the old store, and
        // handing it over would undo the other tab's saves.
        if (!inUse) EM_ASM({ Module.inkrollSyncSaves(); });
#endif
        return;
    }
    {
        std::lock_guard lock(writerMutex);
        nextText = std::move(text);
    }
    writerWake.notify_one();
}

void Prefs::writeToDisk(const std::string& text) {
    if (inUse) return;  // said once at the start
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return report(Failure::CreateFolder, "cannot create " + folder.string() + ": " + ec.message());
    if (lockFd < 0) {
        // The folder could not be locked at the start (it could not be made then).
        if (const int error = takeLock()) {
            inUse = error == EWOULDBLOCK;
            return report(Failure::Lock, inUse ? "the progress in " + folder.string() + " is in use by another game"
                                               : "cannot lock " + folder.string() + ": " + std::strerror(error));
        }
    }
    if (!unreadable.empty() && !keepUnreadableAside()) return;

    std::string temporary;
    if (const int error = writeDurably(storeFile, text, temporary)) {
        report(Failure::WriteTemporary, "cannot write a temporary file beside " + storeFile.string() + ": " + std::strerror(error));
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return;
    }
    if (::rename(temporary.c_str(), storeFile.c_str()) != 0) {
        report(Failure::Replace, "cannot replace " + storeFile.string() + ": " + std::strerror(errno));
        ::unlink(temporary.c_str());
        return;
    }
    if (const int error = syncFolder(folder))
        report(Failure::SyncFolder, "cannot flush " + folder.string() + ": " + std::strerror(error));
}

bool Prefs::keepUnreadableAside() {
    const fs::path aside = asideName(storeFile.string(), [](const std::string& candidate) {
        std::error_code ec;
        return fs::exists(candidate, ec);
    });
    if (::rename(storeFile.c_str(), aside.c_str()) == 0) {
        std::cerr << "inkroll: preferences file " << storeFile.string() << " could not be read (" << unreadable
                  << "); kept it as " << aside.string() << " and started a new one\n";
    } else if (errno != ENOENT) {  // gone already: nothing left to keep
        report(Failure::KeepAside, "cannot move the unreadable " + storeFile.string() + " aside: " + std::strerror(errno));
        return false;
    }
    unreadable.clear();
    return true;
}

void Prefs::report(Failure kind, const std::string& what) {
    const auto bit = static_cast<std::size_t>(kind);
    if (reported.test(bit)) return;
    reported.set(bit);
    std::cerr << "inkroll: preferences not saved: " << what << " (the game goes on; reported once)\n";
}
