/*
 * Steps an owned coroutine through its waits: ready() counts a frame's time towards the current
 * wait, and once it returns true the caller runs resume().
 */
#include "platform/Routine.h"

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::resume(long frame) {
    if (done()) return;
    auto& p = handle_.promise();
    p.wait = WaitKind::none;
    handle_.resume();
    // Stamped after the body has suspended, so ready() refuses this same frame and a wait entered
    // at frame 10 first counts at frame 11.
    p.armedFrame = frame;
}

bool Routine::ready(long frame, float gameDelta, float realDelta) {
    if (done()) return false;
    auto& p = handle_.promise();
    if (p.armedFrame >= frame) return false;
    // A small tolerance so that 300 frames of 1/60 s count as the 5 s they are meant to be.
    constexpr double kTolerance = 1e-6;
    switch (p.wait) {
        case WaitKind::none:
        case WaitKind::frame: return true;
        case WaitKind::gameSeconds: p.elapsed += gameDelta; break;
        case WaitKind::realSeconds: p.elapsed += realDelta; break;
    }
    return p.elapsed + kTolerance >= p.duration;
}
