/*
 * Turns JSON scene files into scene builders and offers them to the scene manager by name. A load
 * has two steps: ReadSceneFile parses the file without touching the engine, then BuildScene walks
 * the parsed tree and creates the objects, parents before children. For a background load the
 * first step is handed out as a preparation, while a direct load does both inside the builder. The
 * code counts on FieldContext::Fail not returning, so the first problem ends the build.
 */
#include "platform/engine/scene_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"

namespace minihub {
namespace {

// Catches misspelt or misplaced keys instead of ignoring them: "colour" in object A fails as "A:
// colour: unknown key".
void Only(const Json& object, std::initializer_list<const char*> keys, const FieldContext& c) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* key : keys) known = known || it.key() == key;
    if (!known) c.Member(it.key()).Fail("unknown key");
  }
}

// Creates one object, then its components, then recurses into its children. They get this object's
// context, so their errors carry the whole path, such as "P/A".
void BuildObject(Scene& scene, const Json& j, SceneObject* parent, const FieldContext& outer) {
  if (!j.is_object()) outer.Fail("expected an object, found " + JsonTypeName(j));
  if (!j.contains("name") || !j["name"].is_string()) outer.Member("name").Fail("expected a text");
  std::string name = j["name"].get<std::string>();
  FieldContext context = outer;
  context.objectPath = parent != nullptr ? parent->Path() + "/" + name : name;
  context.field.clear();
  Only(j, {"name", "active", "position", "components", "children"}, context);
  SceneObject& object = scene.CreateObject(name, parent);
  if (j.contains("active")) {
    bool active = true;
    FieldContext c = context.Member("active");
    FieldCodec<bool>::Read(j["active"], active, c);
    object.SetActive(active);
  }
  if (j.contains("position")) {
    FieldContext c = context.Member("position");
    FieldCodec<Vector3>::Read(j["position"], object.transform().localPosition, c);
  }
  if (j.contains("components")) {
    const Json& list = j["components"];
    if (!list.is_array()) context.Member("components").Fail("expected a list");
    for (size_t i = 0; i < list.size(); i++) {
      const Json& entry = list[i];
      FieldContext c = context.Member("components").Element(i);
      if (!entry.is_object()) c.Fail("expected an object, found " + JsonTypeName(entry));
      Only(entry, {"type", "enabled", "settings"}, c);
      if (!entry.contains("type") || !entry["type"].is_string())
        c.Member("type").Fail("expected a text");
      std::string typeName = entry["type"].get<std::string>();
      const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
      if (type == nullptr) c.Member("type").Fail("unknown component type \"" + typeName + "\"");
      std::shared_ptr<Component> component = type->create();
      // Starts from the object's context, not from c, so a bad setting is reported as
      // "Gadget.count" rather than under "components[0]".
      FieldContext settings = context;
      settings.field = typeName;
      if (entry.contains("settings")) type->readSettings(*component, entry["settings"], settings);
      if (entry.contains("enabled")) {
        bool enabled = true;
        FieldContext e = settings.Member("enabled");
        FieldCodec<bool>::Read(entry["enabled"], enabled, e);
        component->SetEnabled(enabled);
      }
      // Attached last, with the settings read and the enabled flag set. OnCreated comes later
      // still, once the builder has returned.
      object.AttachComponent(component, type->hasFrame);
    }
  }
  if (j.contains("children")) {
    const Json& children = j["children"];
    if (!children.is_array()) context.Member("children").Fail("expected a list");
    for (const Json& child : children) BuildObject(scene, child, &object, context);
  }
}

}  // namespace

namespace {

// Reading and parsing the file: the part of a load that may run on a worker.
std::shared_ptr<const Json> ReadSceneFile(const std::filesystem::path& file) {
  FieldContext context;
  context.file = file.string();
  std::ifstream in(file, std::ios::binary);
  if (!in) context.Fail("cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  auto root = std::make_shared<Json>();
  try {
    *root = Json::parse(text.str());
  } catch (const Json::parse_error& e) {
    // Turned into a Fail so that the message names the file.
    context.Fail(std::string("is not valid JSON: ") + e.what());
  }
  return root;
}

void BuildScene(Scene& scene, const std::filesystem::path& file, const Json& root) {
  FieldContext context;
  context.file = file.string();
  if (!root.is_object()) context.Fail("expected an object with \"objects\"");
  Only(root, {"objects"}, context);
  // Work put off until all objects exist, so that a setting can name an object further down the
  // file. The list must outlive the loop below, since the contexts point to it.
  std::vector<std::function<void()>> deferred;
  context.deferred = &deferred;
  SceneManager& manager = Engine::Current().scenes();
  // The new scene comes first, then the persistent one. The scene being replaced is left out, as
  // its objects are destroyed once this build succeeds.
  context.findObject = [&scene, &manager](const std::string& path) -> SceneObject* {
    if (SceneObject* found = scene.Find(path)) return found;
    return manager.persistent().Find(path);
  };
  // A missing key gives an empty scene. The conditional yields a temporary, which the const
  // reference keeps alive to the end of the function.
  const Json& objects = root.contains("objects") ? root["objects"] : Json::array();
  if (!objects.is_array()) context.Member("objects").Fail("expected a list");
  for (const Json& object : objects) BuildObject(scene, object, nullptr, context);
  // Still inside the builder: a reference that can't be resolved fails the load before the current
  // scene is touched.
  for (auto& resolve : deferred) resolve();
}

// The file of a scene name in a folder; none for a name that is not a plain file name.
std::optional<std::filesystem::path> SceneFileOf(const std::filesystem::path& directory,
                                                 const std::string& name) {
  // "../ok" stops here at its slash, while "menu" goes on to become menu.json in the folder.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name == "." || name == "..")
    return std::nullopt;
  std::filesystem::path file = directory / (name + ".json");
  // With an error code, a failed lookup reads as no file instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file;
}

}  // namespace

// Reads the file when the builder runs, so asking for a builder, as HasScene does, parses nothing.
SceneBuilder SceneFiles::BuilderFor(const std::filesystem::path& file) {
  return [file](Scene& scene) { BuildScene(scene, file, *ReadSceneFile(file)); };
}

// A throw in the outer function is kept by the worker's task and reported when the load is due.
// The inner one shares ownership of the parsed tree, which has to outlast the preparation.
ScenePreparation SceneFiles::PreparationFor(const std::filesystem::path& file) {
  return [file]() -> SceneBuilder {
    std::shared_ptr<const Json> root = ReadSceneFile(file);
    return [file, root](Scene& scene) { BuildScene(scene, file, *root); };
  };
}

// Both hooks look for the file at the time of asking, so files added later are found. A builder
// registered in code under the same name wins, as the manager checks its own table first.
void SceneFiles::Install(SceneManager& scenes, const std::filesystem::path& directory) {
  scenes.SetSceneSource([directory](const std::string& name) -> std::optional<SceneBuilder> {
    if (auto file = SceneFileOf(directory, name)) return BuilderFor(*file);
    return std::nullopt;
  });
  scenes.SetScenePreparer([directory](const std::string& name) -> std::optional<ScenePreparation> {
    if (auto file = SceneFileOf(directory, name)) return PreparationFor(*file);
    return std::nullopt;
  });
}

std::vector<std::string> SceneFiles::List(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  // A folder that can't be opened gives an empty list, because this overload then yields the end
  // iterator.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace minihub
