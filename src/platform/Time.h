#pragma once
// Game time. Gameplay code never reads a wall clock: the engine advances this once a frame.

struct Time {
    static constexpr float maximumTimeScale = 100;

    // The run switch: 0 freezes the game, 1 runs it; what is set from outside stays within
    // 0 to maximumTimeScale.
    float timeScale = 1;
    // Scaled seconds of this frame (the physics step inside FixedUpdate).
    float deltaTime = 0;
    // Real seconds of this frame, after the stall cap.
    float unscaledDeltaTime = 0;
    // Seconds of game time per physics step.
    float fixedDeltaTime = 0.02f;
    // A stall longer than this counts as this much, so it cannot explode into many steps.
    float maximumDeltaTime = 0.1f;
    // However much scaled time a frame holds, it takes no more physics steps than this; the
    // rest is dropped, so a huge time scale slows the world down instead of stalling the frame.
    int maximumStepsPerFrame = 100;
    // How far this frame is between the last physics step and the next, 0..1: bodies marked to
    // interpolate are drawn that far from their previous step towards their last one.
    float stepFraction = 0;
    // Frames per second asked for; -1 is the platform default (the display's refresh rate).
    int targetFrameRate = -1;

    double time = 0;          // game seconds since start
    double unscaledTime = 0;  // real seconds since start
    long frameCount = 0;
};
