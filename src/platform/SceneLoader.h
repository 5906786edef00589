#pragma once
// How a content file becomes objects. A scene file holds {"objects": [...]}; a template file
// holds one object. An object is
//   {"name": "Ball", "tag": "Player", "active": true, "position": [x, y, z], "rotation": deg,
//    "scale": [x, y, z], "components": [{"class": "BallScript", "field": value, ...}],
//    "children": [ ... ]}
// or an instance of a template, {"template": "Ball", "name": ..., "position": ...,
// "components": [...]}, whose component entries set fields of the template's components of
// the same class (or add the component). References are resolved once every object of the
// file exists; creation steps run after that, for the whole file at once.

#include "platform/Engine.h"
#include "platform/Fields.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// A template's objects as ready steps. It is made from a description that one full clone has already
// checked, so it keeps the values of the object keys and only the field values to read.
struct ClonePlan {
    struct Part {
        const ClassInfo* info = nullptr;
        struct Field {
            std::string name;
            const Json* value;
            const FieldEntry* entry;  // the class's description of it, found once
        };
        std::vector<Field> fields;  // in file order
        std::optional<bool> enabled;
        // Names the file and component for messages; each clone sets its roots and deferred list.
        mutable LoadContext ctx;
    };
    struct Node {
        std::string name;
        std::optional<std::string> tag;
        std::optional<bool> active;
        std::optional<Vec3> position;
        std::optional<float> rotation;
        std::optional<Vec3> scale;
        std::vector<Part> parts;
        std::vector<Node> children;
        const Json* instance = nullptr;  // in a scene's plan: a template instance, built as one
    };
    const Engine* engine = nullptr;  // whose registry the class infos come from
    Node root;
};

// A scene file as ready steps, kept by the engine for the program's life. Its objects get a plan
// at the file's first build, which checked every key and field; later loads follow it as clones
// follow theirs, and its template instances are built as instances (on their templates' plans).
// The tags the file carries are counted once.
struct ScenePlan {
    bool rootsMade = false;
    std::vector<ClonePlan::Node> roots;  // by root index
    std::optional<std::map<std::string, int>> tags;     // how many objects of the file carry each tag
};

class SceneLoader {
public:
    SceneLoader(Engine& engine, std::string file);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // Builds the file's objects; with a plan, follows it and makes it at the first build.
    void buildScene(const std::string& sceneName, const Json& doc, ScenePlan* plan = nullptr);
    GameObject& buildClone(const Template& t, GameObject* parent);
    // For a template tried before any scene exists: references outside the clone stay unset.
    void leaveReferencesOutsideUnset() { sceneAbsent_ = true; }
    // Resolves references, then runs the creation steps of every active new object.
    void finish();

    static Json readJsonFile(const std::string& path);

private:
    GameObject& buildObject(const Json& description, GameObject* parent, const std::vector<GameObject*>* roots);
    GameObject& buildPlanned(const ClonePlan::Node& node, GameObject* parent, const std::vector<GameObject*>* roots);
    GameObject& buildInstance(const Json& description, GameObject* parent, const std::vector<GameObject*>* outer);
    void applyComponents(GameObject& o, const Json& list, const std::vector<GameObject*>* roots, bool mayOverride);
    void applyTransform(GameObject& o, const Json& description);
    LoadContext context(const std::string& where, const std::vector<GameObject*>* roots);
    const GameObject* keeperPlacedAs(const Json& description) const;
    std::vector<const GameObject*> keepersBroughtAgain(const Json& objects, ScenePlan* plan);
    std::map<std::string, int> tagCounts(const Json& objects);

    Engine& engine_;
    std::string file_;
    std::vector<GameObject*> roots_;
    // Each template instance resolves its references from its own root.
    std::vector<std::unique_ptr<std::vector<GameObject*>>> instanceRoots_;
    std::vector<std::function<void()>> deferred_;
    bool finished_ = false;
    bool sceneAbsent_ = false;
};
