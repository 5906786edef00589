#pragma once
// The drawable size of the window (or of the headless driver's imagined phone), in pixels.
struct Screen {
    int width = 1920;
    int height = 1080;
};
