#pragma once
// Requests per client address: a bucket of `burst` requests per address that refills at
// `perSecond`. Addresses quiet long enough to have a full bucket are forgotten, so the table
// stays small.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // perSecond 0: no limit.
    RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

    // Takes one request from the address's bucket; false when it is empty.
    bool allow(const std::string& address, Clock::time_point now);

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void forgetQuiet(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};
