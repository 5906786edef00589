/*
 * Token buckets refilled on demand: a request's tokens are worked out from the time since its
 * address last asked, under one mutex that also covers the sweep.
 */
#include "RateLimiter.h"

#include <algorithm>

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    if (now - lastSweep_ > std::chrono::seconds(10)) forgetQuiet(now);
    auto [it, added] = buckets_.try_emplace(address, Bucket{burst_, now});
    Bucket& b = it->second;
    const double seconds = std::chrono::duration<double>(now - b.last).count();
    b.tokens = std::min(burst_, b.tokens + seconds * perSecond_);
    b.last = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

void RateLimiter::forgetQuiet(Clock::time_point now) {
    lastSweep_ = now;
    const double refill = burst_ / perSecond_;  // seconds from empty to full
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        // A bucket idle this long is full again, so erasing it loses nothing: burst 40 at 20 per
        // second takes 2 seconds.
        if (std::chrono::duration<double>(now - it->second.last).count() >= refill)
            it = buckets_.erase(it);
        else
            ++it;
    }
}
