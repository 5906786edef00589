// The floor under the game's windowed start: the game's own window, renderer and fonts, one
// shape and one line of text drawn and shown, and nothing else (no content, scene or sound).
// It prints the steps under the names `inkroll --startup-report` uses, so the two lines side by
// side say how much of the way to the first frame is the video and GL drivers' and how much
// the game's own.
//   xvfb-run -a -s "-screen 0 1280x800x24" ./build/inkroll_window_floor

#include "platform/Renderer.h"
#include "platform/StartupReport.h"

#include <cstdio>
#include <exception>
#include <iostream>

int main() {
    StartupReport report;
    try {
        report.mark("videoStart");
        Renderer renderer{RendererSettings{}};
        report.mark("windowOpen");
        renderer.beginFrame({0.1f, 0.2f, 0.3f, 1});
        renderer.fillShape(ShapeKind::box, {640, 360}, {400, 200}, 0, {1, 0.5f, 0.2f, 1}, 1);
        renderer.text("Inkroll", {640, 360}, 48, {1, 1, 1, 1}, TextAlign::centre, true);
        report.mark("firstFrameDrawn");
        renderer.endFrame();
        report.mark("firstFrameShown");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "inkroll_window_floor: %s\n", e.what());
        return 1;
    }
    std::cout << report.line() << std::endl;
    return 0;
}
