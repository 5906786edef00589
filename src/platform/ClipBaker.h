#pragma once
// Renders synthesised clips away from the frames that need them. With threads, one worker
// renders the queue in order while the game starts; without (the browser build), step() renders
// the next clip between two frames. A clip needed before its turn is rendered by the caller.

#include "platform/Synth.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ClipBaker {
public:
    explicit ClipBaker(int sampleRate);
    // Lets the clip being rendered finish, then stops.
    ~ClipBaker();
    ClipBaker(const ClipBaker&) = delete;
    ClipBaker& operator=(const ClipBaker&) = delete;

    // Queues a clip; returns its index, counted from 0 in the order of the calls.
    int add(ClipRecipe recipe);
    // The samples of a clip, rendered here if the worker has not begun it; waits if it has.
    // Hands them over once: a second call for the same clip throws std::logic_error.
    std::vector<float> take(int index);
    // The clips rendered since the last call, in index order, handed over as take() would.
    std::vector<std::pair<int, std::vector<float>>> takeFinished();
    // Without a worker: renders the next queued clip, if any. With one, does nothing.
    void step();

private:
    enum class State { Queued, Rendering, Done, Taken };
    struct Job {
        ClipRecipe recipe;
        State state = State::Queued;
        std::vector<float> samples;
    };

    void work();
    // Renders job `index`, which the caller has marked Rendering; takes and gives back the lock.
    void render(std::unique_lock<std::mutex>& lock, int index);
    int nextQueued() const;

    const int sampleRate_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;  // a deque: jobs keep their place while others are added
    int finishedFrom_ = 0;  // takeFinished() has looked at every job before this one
    bool stopping_ = false;
    std::thread worker_;
};
