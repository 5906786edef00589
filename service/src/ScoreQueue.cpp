/*
 * Passes pointers, not copies: each Pending lives on the stack of the thread blocked in submit, so
 * the writer may use it only until it releases the semaphore.
 */
#include "ScoreQueue.h"

void ScoreQueue::submit(const ScoreRow& row) {
    Pending mine{&row, {}};
    {
        std::lock_guard lock(mutex_);
        // Checked under the lock that close takes, so a score is either refused here or queued in
        // time for take to hand it out.
        if (closed_) throw StoreError("the store is closing");
        queue_.push_back(&mine);
    }
    queued_.notify_one();
    mine.done.acquire();
    if (!mine.error.empty()) throw StoreError(mine.error);
}

bool ScoreQueue::take(std::vector<Pending*>& batch, std::size_t maxRows) {
    std::unique_lock lock(mutex_);
    queued_.wait(lock, [this] { return closed_ || !queue_.empty(); });
    if (queue_.empty()) return false;  // closed, and every score queued is taken
    if (queue_.size() <= maxRows) {
        batch.swap(queue_);
    } else {
        batch.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(maxRows));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(maxRows));
    }
    return true;
}

void ScoreQueue::close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    queued_.notify_all();
}
