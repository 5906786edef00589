#include "run/SceneScript.h"

#include "platform/Engine.h"
#include "platform/Prefs.h"
#include "progress/DataController.h"

void SceneScript::describe(Describe<SceneScript>& d) { d.method("GoToScene", &SceneScript::GoToScene); }

// The load waits for the end of the frame, so the saves still run in the old scene.
void SceneScript::GoToScene(std::string sceneName) {
    engine().loadScene(sceneName);
    auto* data = &engine().require<DataController>("GameManager");
    Prefs::Batch once(engine().prefs);
    data->SaveGameData();
    data->SaveInventoryData();
    engine().time.timeScale = 1;
}
