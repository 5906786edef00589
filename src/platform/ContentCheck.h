#pragma once
// Every content file is read once when the program starts: a broken scene, template or
// animation file stops the start with the loader's message (file, object, key) instead of
// stopping a run the first time it is needed.

class Engine;

// Parses every scene, loads every template with the templates it places (a cycle is refused)
// and reads every animation controller under the engine's content folder. Throws ContentError.
void checkContent(Engine& engine);
