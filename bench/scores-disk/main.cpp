// How long this disk takes to flush what the score service's SQLite log writes, so that a POST's
// tail can be read against it. Each round writes KIB KiB (a batch of scores' log pages) and
// flushes them with fdatasync, back to back for SECONDS, in two ways: at the end of a growing
// file (a log before its first restart: each flush also commits the file system's journal) and
// over a file written before (a log started again from its top).
//   scores-disk FOLDER [SECONDS=10] [KIB=256]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr off_t kFile = 64 << 20;  // a log's usual length

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
    std::printf("%-9s flushes %6zu  p50 %7.2f ms  p90 %7.2f  p99 %7.2f  p99.9 %7.2f  max %7.2f\n", what, ms.size(),
                at(0.5), at(0.9), at(0.99), at(0.999), ms.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [SECONDS=10] [KIB=256]\n", argv[0]);
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10;
    const std::size_t bytes = (argc > 3 ? std::atoi(argv[3]) : 256) * std::size_t{1024};
    const std::string path = std::string(argv[1]) + "/scores-disk-" + std::to_string(getpid());
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror(path.c_str());
        return 1;
    }
    std::vector<char> block(bytes, 'x');
    // Each way gets half the time.
    auto run = [&](bool append) {
        std::vector<double> ms;
        off_t at = 0;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds / 2);
        while (Clock::now() < end) {
            if (::pwrite(fd, block.data(), block.size(), at) != static_cast<ssize_t>(block.size())) {
                std::perror("pwrite");
                std::exit(1);
            }
            const auto t = Clock::now();
            if (::fdatasync(fd) != 0) {
                std::perror("fdatasync");
                std::exit(1);
            }
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
            at += static_cast<off_t>(block.size());
            if (at >= kFile) {
                at = 0;
                if (append && ::ftruncate(fd, 0) != 0) std::exit(1);  // grows anew
            }
        }
        return ms;
    };
    const auto grown = run(true);
    // Written and flushed once, then written over.
    for (off_t at = 0; at < kFile; at += static_cast<off_t>(block.size()))
        if (::pwrite(fd, block.data(), block.size(), at) != static_cast<ssize_t>(block.size())) std::exit(1);
    ::fsync(fd);
    const auto over = run(false);
    ::close(fd);
    ::unlink(path.c_str());
    report("growing", grown);
    report("rewritten", over);
    return 0;
}
