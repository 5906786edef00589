#include "platform/Prefs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Writes text to path and flushes it to the device; 0, or the errno of the first failing step.
int writeDurably(const fs::path& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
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
    load();
    if (writes == Writes::Behind) writer = std::thread([this] { writeBehind(); });
}

Prefs::~Prefs() {
    if (!writer.joinable()) return;
    {
        std::lock_guard lock(writerMutex);
        stopping = true;
    }
    writerWake.notify_one();
    writer.join();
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
    std::error_code ec;
    if (!fs::exists(storeFile, ec) && !ec) return;  // first start
    std::ifstream in(storeFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const auto stored = nlohmann::json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    // Only an object of strings is ours to rewrite; anything else is kept for the player.
    unreadableOnDisk = !in || !stored.is_object() ||
                       !std::all_of(stored.begin(), stored.end(), [](const auto& value) { return value.is_string(); });
    if (unreadableOnDisk) return;
    for (const auto& [key, value] : stored.items()) values[key] = value.get<std::string>();
}

void Prefs::save() {
    std::string text = nlohmann::json(values).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!writer.joinable()) return writeToDisk(text);
    {
        std::lock_guard lock(writerMutex);
        nextText = std::move(text);
    }
    writerWake.notify_one();
}

void Prefs::writeToDisk(const std::string& text) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return report(Failure::CreateFolder, "cannot create " + folder.string() + ": " + ec.message());
    if (unreadableOnDisk && !keepUnreadableAside()) return;

    fs::path temporary = storeFile;
    temporary += ".tmp";
    if (const int error = writeDurably(temporary, text)) {
        report(Failure::WriteTemporary, "cannot write " + temporary.string() + ": " + std::strerror(error));
        ::unlink(temporary.c_str());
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
        std::cerr << "inkroll: preferences file " << storeFile.string() << " could not be read; kept it as "
                  << aside.string() << " and started a new one\n";
    } else if (errno != ENOENT) {  // gone already: nothing left to keep
        report(Failure::KeepAside, "cannot move the unreadable " + storeFile.string() + " aside: " + std::strerror(errno));
        return false;
    }
    unreadableOnDisk = false;
    return true;
}

void Prefs::report(Failure kind, const std::string& what) {
    const auto bit = static_cast<std::size_t>(kind);
    if (reported.test(bit)) return;
    reported.set(bit);
    std::cerr << "inkroll: preferences not saved: " << what << " (the game goes on; reported once)\n";
}
