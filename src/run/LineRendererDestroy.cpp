/*
 * Start hands the removal to a coroutine, so the wait needs no Update.
 */
#include "run/LineRendererDestroy.h"

#include "platform/Engine.h"

void LineRendererDestroy::Start() { startRoutine(removeLater()); }

Routine LineRendererDestroy::removeLater() {
    co_await waitGameSeconds(10);
    engine().destroy(gameObject());
}
