#pragma once
// Builds objects from scene and template data files. Objects are built
// detached (no hooks run) and attached to a scene in one go, which is when
// they wake. Faults are collected as messages naming the file and the JSON
// path; what can be built is built. Main thread only.
//
// Object:   {"name", "tag", "layer" (number or name), "active", "position",
//            "rotation" (Euler degrees or quaternion), "scale",
//            "components": [{"type": "TypeName", "enabled": bool, <settings>}],
//            "children": [objects]}
// Instance: {"template": "Prefab/Path", the object keys above to change the
//            copy's root, "components"/"children" to add, and
//            "overrides": [{"path": "A/B", "active", "name", "tag", "layer",
//            "position", "rotation", "scale", "component": "Type", "index": n,
//            "set": {<settings>}}]}
// Scene:    {"objects": [objects or instances]}
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace eng {

class GameObject;
class Scene;

class SceneLoader {
public:
    using Roots = std::vector<std::unique_ptr<GameObject>>;

    // Builds the roots of a scene document. References resolve against these
    // roots. False, building nothing, when the document is no scene (not an
    // object with an "objects" array).
    static bool BuildScene(const Json& doc, const std::string& file, Roots& roots, std::vector<std::string>& problems);
    // Builds one object tree (a template's root). References resolve from that root.
    static std::unique_ptr<GameObject> BuildRoot(const Json& obj, const std::string& file,
                                                 std::vector<std::string>& problems);
    // Parses text into a document, reporting "file: line L, column C: ..." on failure.
    static bool Parse(const std::string& text, const std::string& file, Json& out, std::vector<std::string>& problems);
    // Attaches built roots at the end of the scene's root list and wakes them.
    static void Attach(Scene& scene, Roots& roots);
    // Logs each problem as a warning.
    static void Report(const std::vector<std::string>& problems);
};

} // namespace eng
