// inkroll-scores: the game's online leaderboard.
//   inkroll-scores --database scores.db                 SQLite file (the default storage)
//   inkroll-scores --database postgresql://host/scores  PostgreSQL
//   inkroll-scores --web build-web                      also serve a folder of static files

#include "OpenStore.h"
#include "ScoreService.h"

#include <CLI/CLI.hpp>

#include <pthread.h>
#include <atomic>
#include <signal.h>
#include <cstdio>
#include <map>
#include <ctime>
#include <thread>

namespace {

// Goes to stderr, so stdout carries only the line that tells where the service listens. gmtime_r
// fills the caller's own struct, where gmtime would share one buffer between threads, and the
// whole line is one fprintf call, so lines from threads logging at once do not mix.
void logLine(const std::string& line) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    // A stamp such as 2031-04-05T06:07:08Z takes 20 characters and its final null.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

}  // namespace

// Ends with 0 after a stop and with 1 when an exception reaches the catch below.
int main(int argc, char** argv) {
    CLI::App cli{"inkroll-scores: the online leaderboard of Inkroll."};
    std::string host = "127.0.0.1", database = "scores.db";
    int port = 8080;
    bool quiet = false;
    ScoreServiceOptions options;
    cli.add_option("--host", host, "Address to listen on")->capture_default_str();
    cli.add_option("--port", port, "Port to listen on (0: any free port, printed at start)")->capture_default_str();
    cli.add_option("--database", database,
                   "SQLite file, or a PostgreSQL address (postgresql://... or postgres:KEYWORDS); "
                   "keep passwords in PGPASSWORD or a password file")
        ->envname("INKROLL_SCORES_DATABASE")
        ->capture_default_str();
    cli.add_option("--path", options.path, "Path of the scores")->capture_default_str();
    cli.add_option("--list-length", options.listLength, "Rows in a reply")->check(CLI::Range(1, 1000))->capture_default_str();
    cli.add_option("--rate", options.requestsPerSecond, "Requests per second per client address (0: no limit)")
        ->check(CLI::NonNegativeNumber)->capture_default_str();
    cli.add_option("--burst", options.burst, "Requests a client address may make at once")
        ->check(CLI::PositiveNumber)->capture_default_str();
    cli.add_option("--max-body", options.maxBodyBytes, "Largest request body in bytes")
        ->check(CLI::Range(64, 1 << 20))->capture_default_str();
    cli.add_option("--threads", options.threads, "Connections served at once")->check(CLI::Range(1, 1024))->capture_default_str();
    cli.add_option("--cache", options.cacheSeconds,
                   "Seconds a list may be answered from memory; scores posted here clear it (0: none)")
        ->check(CLI::Range(0.0, 60.0))->capture_default_str();
    cli.add_option("--web", options.webFolder, "Also serve this folder's files at /")->check(CLI::ExistingDirectory);
    // SqliteStore's own default is full; this one is passed on explicitly and wins. The
    // default_str below is only the help's text, so a new default has to be changed in both
    // places.
    SqliteSync sync = SqliteSync::normal;
    cli.add_option("--sqlite-sync", sync,
                   "When an SQLite score is acknowledged: normal = in the log in the system's cache (survives "
                   "a crash of the service; the log is flushed to disk continually behind it, and a power cut "
                   "loses at most the scores of its last 0.5 s), full = once the log is flushed to disk "
                   "(survives a power cut too; each reply waits for the disk)")
        ->transform(CLI::CheckedTransformer(std::map<std::string, SqliteSync>{{"full", SqliteSync::full},
                                                                             {"normal", SqliteSync::normal}}))
        ->default_str("normal");
    // At 4 KiB a page, the default of 16384 moves the writes once a log holds about 64 MiB of
    // pages.
    int logFrames = SqliteStore::kLogFrames;
    cli.add_option("--sqlite-log-frames", logFrames,
                   "SQLite: pages in the log of the file being written past which the writes move to the other file")
        ->check(CLI::Range(16, 1 << 20))
        ->capture_default_str();
    cli.add_flag("--quiet", quiet, "No line per request");
    // Returns from main by itself on --help or a bad option, before a file, a socket or a thread
    // exists.
    CLI11_PARSE(cli, argc, argv);
    if (!quiet) options.log = logLine;

    // Blocked before any thread starts, so that every thread leaves them to the stopper.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // New threads inherit this mask. A Ctrl-C that comes while the store is still opening stays
    // pending, and sigwait takes it as soon as the stopper runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        // Declared before the service, which uses it by reference: destroyed in reverse order, the
        // store outlives it.
        auto store = openStore(database, sync, logFrames);
        ScoreService service(*store, options);
        // With port 0 the system picks the port, so the line below prints the bound one, not the
        // option.
        const int bound = service.bind(host, port);
        std::printf("inkroll-scores: listening on http://%s:%d%s\n", host.c_str(), bound, options.path.c_str());
        // Into a pipe or a file stdout is buffered in full: unflushed, the line would not reach a
        // program waiting for it.
        std::fflush(stdout);
        // Ctrl-C and TERM stop the service from a thread of its own, not inside a signal handler.
        std::atomic<bool> signalled{false};
        std::thread stopper([&service, &signalled, signals] {
            int signal = 0;
            sigwait(&signals, &signal);
            // Set before stop(), so that main, once run() returns because of it, sends no second
            // signal.
            signalled = true;
            service.stop();
        });
        service.run();
        // The stopper would otherwise sleep in sigwait and the join never return. SIGTERM is
        // blocked there, so it wakes sigwait instead of killing the process.
        if (!signalled) pthread_kill(stopper.native_handle(), SIGTERM);  // the server ended by itself
        stopper.join();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "inkroll-scores: %s\n", e.what());
        return 1;
    }
}
