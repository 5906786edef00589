#pragma once
// The scores waiting for a store's writer thread. A request queues its score and waits until the
// writer answers it; the writer takes the scores waiting in batches, so that those arriving while
// it writes are written together next (group commit).

#include "ScoreStore.h"

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <semaphore>
#include <string>
#include <vector>

class ScoreQueue {
public:
    // One request's score, alive while its request waits.
    struct Pending {
        const ScoreRow* row;
        std::string error;  // why it was not stored; empty when it is
        std::binary_semaphore done{0};
    };

    // Queues the score and returns once the writer released it; throws StoreError with the
    // reason it is not stored, or when the queue is closed.
    void submit(const ScoreRow& row);

    // Waits for scores and moves the oldest, at most maxRows, into `batch` (empty before).
    // Returns false once the queue is closed and every score queued has been taken.
    bool take(std::vector<Pending*>& batch, std::size_t maxRows);

    // New scores are refused from now on; those queued are still taken.
    void close();

private:
    std::mutex mutex_;
    std::condition_variable queued_;
    std::vector<Pending*> queue_;
    bool closed_ = false;
};
