/*
 * Turns queued recipes into samples, each job going from Queued through Rendering and Done to
 * Taken. One mutex guards the jobs and is released during synthesis, so others can add or collect
 * clips meanwhile. Whoever marks a job Rendering renders it: the worker, a caller of take(), or
 * step() when there is no worker.
 */
#include "platform/ClipBaker.h"

#include <stdexcept>

namespace {

// The browser build runs without threads.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorker = false;
#else
constexpr bool kWorker = true;
#endif

}  // namespace

ClipBaker::ClipBaker(int sampleRate) : sampleRate_(sampleRate) {
    if (kWorker) worker_ = std::thread([this] { work(); });
}

ClipBaker::~ClipBaker() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot miss it between checking its condition and
        // going to sleep. It is tested before the queue, so clips still queued are never rendered.
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

int ClipBaker::add(ClipRecipe recipe) {
    int index = 0;
    {
        std::lock_guard lock(mutex_);
        jobs_.emplace_back().recipe = std::move(recipe);
        index = int(jobs_.size()) - 1;
    }
    changed_.notify_all();
    return index;
}

int ClipBaker::nextQueued() const {
    for (int i = 0; i < int(jobs_.size()); ++i)
        if (jobs_[i].state == State::Queued) return i;
    return -1;
}

void ClipBaker::render(std::unique_lock<std::mutex>& lock, int index) {
    // The reference holds through the unlocked stretch because add() appends to a deque, which
    // moves no existing job.
    Job& job = jobs_[index];
    lock.unlock();
    std::vector<float> samples = synthesize(job.recipe, sampleRate_);
    lock.lock();
    job.samples = std::move(samples);
    job.state = State::Done;
    changed_.notify_all();
}

void ClipBaker::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || nextQueued() >= 0; });
        if (stopping_) return;
        const int index = nextQueued();
        jobs_[index].state = State::Rendering;
        render(lock, index);
    }
}

std::vector<float> ClipBaker::take(int index) {
    std::unique_lock lock(mutex_);
    if (index < 0 || index >= int(jobs_.size())) throw std::out_of_range("no clip " + std::to_string(index));
    Job& job = jobs_[index];
    if (job.state == State::Queued) {
        job.state = State::Rendering;
        render(lock, index);
    }
    // Taken ends the wait as well: takeFinished() may collect the clip while this call sleeps, and
    // waiting for Done alone would then never end.
    changed_.wait(lock, [&job] { return job.state == State::Done || job.state == State::Taken; });
    if (job.state == State::Taken) throw std::logic_error("clip " + std::to_string(index) + " was taken already");
    job.state = State::Taken;
    job.recipe = {};
    return std::move(job.samples);
}

std::vector<std::pair<int, std::vector<float>>> ClipBaker::takeFinished() {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<int, std::vector<float>>> finished;
    // With jobs Taken, Rendering, Done, this returns job 2 and leaves finishedFrom_ at 1, so job 1
    // is looked at again next time.
    for (int i = finishedFrom_; i < int(jobs_.size()); ++i) {
        Job& job = jobs_[i];
        if (job.state != State::Done) continue;
        job.state = State::Taken;
        job.recipe = {};
        finished.emplace_back(i, std::move(job.samples));
    }
    while (finishedFrom_ < int(jobs_.size()) && jobs_[finishedFrom_].state == State::Taken) ++finishedFrom_;
    return finished;
}

void ClipBaker::step() {
    if (kWorker) return;
    std::unique_lock lock(mutex_);
    const int index = nextQueued();
    if (index < 0) return;
    jobs_[index].state = State::Rendering;
    render(lock, index);
}
