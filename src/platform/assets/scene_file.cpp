#include "platform/assets/scene_file.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/assets/asset_url.h"
#include "platform/assets/json_document.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/portable/memory_resource.h"

namespace minihub {
namespace {

constexpr int kMaxObjectDepth = 256;
constexpr size_t kMaxListedErrors = 50;
// Of each kind of warning only the first few are printed; the rest are summed up in one line.
constexpr size_t kListedWarningsOfAKind = 5;

// A scene file's JSON. A file that a link takes out of the content folder is refused, as
// sprites, sounds, pages, prefabs and data are.
JsonDocument ReadSceneFile(const std::filesystem::path& file) {
  if (!IsInsideFolder(file.parent_path().parent_path(), file))
    throw ContentError(file.string() + ": leads out of the content folder");
  return JsonDocument::ReadFile(file, file.string());
}

bool SafeName(const std::string& name) {
  return !name.empty() && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos && name.find('\0') == std::string::npos &&
         name != "." && name != ".." && name.size() < 256;
}

// Reads one scene file into a scene under construction. Every error is collected (each names
// its file, line and column, object path and field); the scene fails as a whole afterwards.
class SceneReader {
 public:
  SceneReader(Scene& scene, std::filesystem::path file)
      : scene_(scene),
        file_(std::move(file)),
        prefabDir_(file_.parent_path().parent_path() / "prefabs") {}

  // `read`: the file as a background load read it already, or null to read it now.
  void Read(std::shared_ptr<const JsonDocument> read) {
    std::string name = file_.string();
    if (read == nullptr) read = std::make_shared<const JsonDocument>(ReadSceneFile(file_));
    documents_.push_back(read);
    const JsonDocument& doc = *read;
    Source& source = sources_.emplace_back();
    source.file = name;
    Origin& origin = NewOrigin(&source);
    FieldContext context = Context(doc, origin, &doc.root());
    const Json& root = doc.root();
    if (!root.is_object()) context.Fail("expected an object with \"objects\"");
    Only(root, {"objects"}, context);
    if (auto it = root.find("objects"); it != root.end()) {
      FieldContext c = context.Member("objects", &*it);
      if (!it->is_array()) {
        c.Collect([&] { c.Fail("expected a list"); });
      } else {
        for (const Json& object : *it)
          Build(doc, object, nullptr, SharedText(), origin, 1, nullptr);
      }
    }
    deferred_.RunAll([&](const ContentError& e) { errors_.push_back(e.what()); });
    SumUpWarnings(name);
    Report(name);
  }

 private:
  // The file the objects being read come from: the scene file, or a prefab placed by it. One
  // for each prefab in each chain of prefabs, however often it is placed.
  struct Source {
    SharedText file;
    SharedText note;                 // "(prefab "Item" in scenes/menu.json)"
    std::vector<std::string> chain;  // the prefabs being expanded, outermost first
  };
  // One placement: the source and, for a prefab, its instance.
  struct Origin {
    const Source* source = nullptr;
    SceneObject* root = nullptr;  // the prefab's instance, for "./" references
    ObjectFinder find;            // FindObject from this placement, lent to its contexts
  };

  Origin& NewOrigin(const Source* source) {
    Origin& origin = origins_.emplace_back();
    origin.source = source;
    origin.find = [this, &origin](const std::string& path) { return FindObject(origin, path); };
    return origin;
  }

  // A copy of `text` that lives as long as the reader.
  std::string_view KeepText(std::string_view text) {
    char* copy = static_cast<char*>(arena_.allocate(text.size(), 1));
    text.copy(copy, text.size());
    return {copy, text.size()};
  }

  const JsonDocument& Keep(JsonDocument doc) {
    documents_.push_back(std::make_shared<const JsonDocument>(std::move(doc)));
    return *documents_.back();
  }

  // A context for a value of `doc` read from `origin`'s file. Its file, note and finder are lent
  // by the source and the origin, which live as long as the reader; so is `objectPath` when
  // given (it must outlive the context). A copy of the context holds its own.
  FieldContext Context(const JsonDocument& doc, const Origin& origin, const Json* value,
                       const SharedText* objectPath = nullptr) {
    return FieldContext{
        SharedText::Lend{origin.source->file},
        objectPath != nullptr ? SharedText(SharedText::Lend{*objectPath}) : SharedText(),
        FieldPath(),
        SharedText::Lend{origin.source->note},
        &doc,
        value,
        &errors_,
        ObjectFinder::Lend{origin.find},
        &deferred_};
  }

  // `c` with another field and value, reading everything else through `c` (which must outlive
  // it), as a member's context does.
  static FieldContext Within(const FieldContext& c, FieldPath field, const Json* value,
                             const ObjectFinder* find = nullptr) {
    return FieldContext{SharedText::Lend{c.file},
                        SharedText::Lend{c.objectPath},
                        std::move(field),
                        SharedText::Lend{c.note},
                        c.document,
                        value,
                        c.errors,
                        ObjectFinder::Lend{find != nullptr ? *find : c.findObject},
                        c.deferred};
  }

  SceneObject* FindObject(const Origin& origin, const std::string& path) {
    if (path == "." && origin.root != nullptr) return origin.root;
    if (path.rfind("./", 0) == 0) {
      if (origin.root != nullptr) return origin.root->Find(std::string_view(path).substr(2));
      return FindObject(origin, path.substr(2));
    }
    if (auto it = index_.find(std::string_view(path)); it != index_.end()) return it->second;
    if (SceneObject* found = scene_.Find(path)) return found;
    return Engine::Current().scenes().persistent().Find(path);
  }

  static void Only(const Json& object, std::initializer_list<std::string_view> keys,
                   const FieldContext& c) {
    for (auto it = object.begin(); it != object.end(); ++it) {
      bool known = false;
      for (std::string_view key : keys) known = known || it.key() == key;
      if (!known) {
        FieldContext member = c.Member(it.key(), &it.value());
        member.Collect([&] { member.Fail("unknown key"); });
      }
    }
  }

  // The members an object or a prefab instance may have, found in one pass over its keys (a
  // file's keys are unique: the reader refuses a key twice).
  struct Members {
    const Json* prefab = nullptr;
    const Json* name = nullptr;
    const Json* active = nullptr;
    const Json* position = nullptr;
    const Json* overrides = nullptr;
    const Json* components = nullptr;
    const Json* children = nullptr;
    bool other = false;  // any other key
  };

  static Members MembersOf(const Json& j) {
    using namespace std::string_view_literals;
    Members m;
    for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
      if (key == "name"sv)
        m.name = &value;
      else if (key == "components"sv)
        m.components = &value;
      else if (key == "children"sv)
        m.children = &value;
      else if (key == "position"sv)
        m.position = &value;
      else if (key == "active"sv)
        m.active = &value;
      else if (key == "prefab"sv)
        m.prefab = &value;
      else if (key == "overrides"sv)
        m.overrides = &value;
      else
        m.other = true;
    }
    return m;
  }

  // Builds one object (or prefab instance) and its children; returns it, or null when it could
  // not be made at all (the error is recorded).
  SceneObject* Build(const JsonDocument& doc, const Json& j, SceneObject* parent,
                     const SharedText& parentPath, Origin& origin, int depth,
                     const std::string* rename) {
    if (tooMany_) return nullptr;  // reported once; the scene fails
    FieldContext outer = Context(doc, origin, &j, &parentPath);
    SceneObject* made = nullptr;
    outer.Collect([&] {
      if (!j.is_object()) outer.Fail("expected an object, found " + JsonTypeName(j));
      if (depth > kMaxObjectDepth)
        outer.Fail("objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
      const Members m = MembersOf(j);
      if (m.prefab != nullptr) {
        made = Instance(doc, j, m, parent, parentPath, origin, depth, rename);
        return;
      }
      if (rename == nullptr && (m.name == nullptr || !m.name->is_string()))
        outer.Member("name").Fail("expected a text");
      std::string own = rename != nullptr ? *rename : m.name->get<std::string>();
      std::string path = parentPath.empty() ? own : parentPath.str() + "/" + own;
      made = &Create(own, parent, path, outer);
      FieldContext context = Context(doc, origin, &j);
      context.objectPath = std::move(path);
      if (m.other || m.overrides != nullptr)
        Only(j, {"name", "active", "position", "components", "children"}, context);
      Body(doc, m, *made, context, origin, depth);
    });
    return made;
  }

  SceneObject& Create(const std::string& name, SceneObject* parent, const std::string& path,
                      const FieldContext& c) {
    if (++objects_ > SceneFiles::kMaxObjects) {
      tooMany_ = true;
      FieldContext where = c;
      where.objectPath = path;
      where.Fail("the scene expands to more than " + std::to_string(SceneFiles::kMaxObjects) +
                 " objects");
    }
    SceneObject& object = scene_.CreateObject(name, parent);
    if (!index_.emplace(KeepText(path), &object).second) {
      FieldContext where = c;
      where.objectPath = path;
      Warn(where, "another object of this name is under the same parent; paths reach the first");
    }
    return object;
  }

  // A warning, placed as an error is. A prefab placed many times repeats its warnings as often
  // (tens of thousands in a large scene): past the first few of a kind they are only counted.
  void Warn(FieldContext where, std::string_view problem) {
    if (++warnings_[problem] > kListedWarningsOfAKind) return;
    where.errors = nullptr;
    try {
      where.Fail(std::string(problem));
    } catch (const ContentError& e) {
      Log::Warning(e.what());
    }
  }

  void SumUpWarnings(const std::string& name) {
    for (const auto& [problem, count] : warnings_)
      if (count > kListedWarningsOfAKind)
        Log::Warning(name + ": ... and " + std::to_string(count - kListedWarningsOfAKind) +
                     " more like it (" + std::string(problem) + ")");
  }

  // The members an object and a prefab instance share: active, position, components, children.
  void Body(const JsonDocument& doc, const Members& m, SceneObject& object,
            const FieldContext& context, Origin& origin, int depth) {
    if (const Json* it = m.active) {
      FieldContext c = context.Member("active", it);
      c.Collect([&] {
        bool active = true;
        FieldCodec<bool>::Read(*it, active, c);
        object.SetActive(active);
      });
    }
    if (const Json* it = m.position) {
      FieldContext c = context.Member("position", it);
      c.Collect([&] { FieldCodec<Vector3>::Read(*it, object.transform().localPosition, c); });
    }
    if (const Json* it = m.components) {
      FieldContext list = context.Member("components", it);
      if (!it->is_array()) {
        list.Collect([&] { list.Fail("expected a list"); });
      } else {
        for (size_t i = 0; i < it->size(); i++) {
          FieldContext c = list.Element(i, &(*it)[i]);
          c.Collect([&] { AddComponent((*it)[i], object, context, c); });
        }
      }
    }
    if (const Json* it = m.children) {
      FieldContext c = context.Member("children", it);
      if (!it->is_array()) {
        c.Collect([&] { c.Fail("expected a list"); });
      } else {
        for (const Json& child : *it)
          Build(doc, child, &object, context.objectPath, origin, depth + 1, nullptr);
      }
    }
  }

  void AddComponent(const Json& entry, SceneObject& object, const FieldContext& objectContext,
                    const FieldContext& c) {
    using namespace std::string_view_literals;
    if (!entry.is_object()) c.Fail("expected an object, found " + JsonTypeName(entry));
    const Json* typeIt = nullptr;
    const Json* enabledIt = nullptr;
    const Json* settingsIt = nullptr;
    bool other = false;
    for (const auto& [key, value] : entry.get_ref<const Json::object_t&>()) {
      if (key == "type"sv)
        typeIt = &value;
      else if (key == "settings"sv)
        settingsIt = &value;
      else if (key == "enabled"sv)
        enabledIt = &value;
      else
        other = true;
    }
    if (other) Only(entry, {"type", "enabled", "settings"}, c);
    if (typeIt == nullptr || !typeIt->is_string()) c.Member("type").Fail("expected a text");
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (type == nullptr)
      c.Member("type", typeIt).Fail("unknown component type \"" + ShortText(typeName) + "\"");
    std::shared_ptr<Component> component = type->create();
    FieldContext settings =
        Within(objectContext, typeName, settingsIt != nullptr ? settingsIt : objectContext.value);
    if (const Json* it = settingsIt) {
      if (!it->is_object()) {
        settings.Collect([&] { settings.Fail("expected an object, found " + JsonTypeName(*it)); });
      } else {
        for (auto member = it->begin(); member != it->end(); ++member)
          type->readField(*component, member.key(), member.value(), settings);
      }
    }
    if (const Json* it = enabledIt) {
      FieldContext e = settings.Member("enabled", it);
      e.Collect([&] {
        bool enabled = true;
        FieldCodec<bool>::Read(*it, enabled, e);
        component->SetEnabled(enabled);
      });
    }
    object.AttachComponent(component, type->hasFrame);
  }

  // {"prefab": "Item", "name": ..., "overrides": {"Price/Label.text": "300"}, ...}: the prefab's
  // object, renamed, with its settings overridden by path and objects or components added.
  SceneObject* Instance(const JsonDocument& doc, const Json& j, const Members& m,
                        SceneObject* parent, const SharedText& parentPath, Origin& origin,
                        int depth, const std::string* rename) {
    // Only this placement's overrides read its fields again: once the outermost placement is
    // done, what it read is forgotten.
    struct Placing {
      SceneReader& reader;
      explicit Placing(SceneReader& r) : reader(r) { reader.placing_++; }
      ~Placing() {
        if (--reader.placing_ == 0) reader.deferred_.ForgetFields();
      }
    } placing{*this};
    FieldContext context = Context(doc, origin, &j, &parentPath);
    const Json& prefabName = *m.prefab;
    FieldContext nameContext = context.Member("prefab", &prefabName);
    if (!prefabName.is_string()) nameContext.Fail("expected the name of a prefab");
    std::string prefab = prefabName.get<std::string>();
    if (!SafeName(prefab))
      nameContext.Fail("\"" + ShortText(prefab) + "\" is not the name of a prefab file");
    const std::vector<std::string>& chain = origin.source->chain;
    if (std::find(chain.begin(), chain.end(), prefab) != chain.end())
      nameContext.Fail("prefab \"" + prefab + "\" contains itself");
    const JsonDocument& prefabDoc = Prefab(prefab, nameContext);

    // The outermost placement names the object: a prefab whose root places another prefab
    // under a name of its own is renamed by whoever places it.
    std::string newName;
    if (const Json* it = m.name) {
      FieldContext c = context.Member("name", it);
      FieldCodec<std::string>::Read(*it, newName, c);
    }
    if (rename != nullptr) newName = *rename;

    Origin& inner = NewOrigin(SourceOf(*origin.source, prefab, prefabDoc));
    SceneObject* root = Build(prefabDoc, prefabDoc.root(), parent, parentPath, inner, depth,
                              newName.empty() ? nullptr : &newName);
    if (root == nullptr) return nullptr;
    inner.root = root;

    context.objectPath = parentPath.empty() ? root->name() : parentPath.str() + "/" + root->name();
    if (m.other)
      Only(j, {"prefab", "name", "active", "position", "overrides", "components", "children"},
           context);
    Body(doc, m, *root, context, origin, depth);
    if (const Json* it = m.overrides) {
      FieldContext c = context.Member("overrides", it);
      if (!it->is_object()) {
        c.Collect([&] { c.Fail("expected an object of \"path/Component.field\": value"); });
      } else {
        // "./" in an override's reference is the placed object, as inside the prefab.
        const FieldContext overrides = Within(context, FieldPath(), context.value, &inner.find);
        for (auto o = it->begin(); o != it->end(); ++o)
          Override(*root, prefab, o.key(), o.value(), overrides);
      }
    }
    return root;
  }

  // "Price/Label.text": the first Label of the object "Price" below the instance; "Label.text"
  // for the instance itself; "Price/active" and "Price/position" for the object's own members.
  void Override(SceneObject& root, const std::string& prefab, const std::string& key,
                const Json& value, const FieldContext& instance) {
    FieldContext c = instance.Member("overrides", &value);
    c.field = "overrides[\"" + ShortText(key) + "\"]";
    c.Collect([&] {
      size_t slash = key.rfind('/');
      std::string objectPath = slash == std::string::npos ? "" : key.substr(0, slash);
      std::string member = slash == std::string::npos ? key : key.substr(slash + 1);
      SceneObject* target = objectPath.empty() ? &root : root.Find(objectPath);
      if (target == nullptr)
        c.Fail("prefab \"" + prefab + "\" has no object \"" + ShortText(objectPath) + "\"");
      FieldContext at = Within(instance, FieldPath(), &value);
      at.objectPath = target->Path();
      at.note = OverrideNote(prefab);
      if (member == "active" || member == "position") {
        at.field = member;
        if (member == "active") {
          bool active = true;
          FieldCodec<bool>::Read(value, active, at);
          target->SetActive(active);
        } else {
          FieldCodec<Vector3>::Read(value, target->transform().localPosition, at);
        }
        return;
      }
      size_t dot = member.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == member.size())
        c.Fail("expected \"path/Component.field\", \"path/active\" or \"path/position\"");
      std::string typeName = member.substr(0, dot);
      std::string field = member.substr(dot + 1);
      Component* component = nullptr;
      for (const auto& candidate : target->components())
        if (candidate->TypeName() == typeName) {
          component = candidate.get();
          break;
        }
      if (component == nullptr)
        c.Fail("\"" + target->Path() + "\" has no component " + ShortText(typeName));
      const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
      at.field = typeName;
      type->readField(*component, field, value, at);
    });
  }

  // "(override on prefab "Item")", made once for each prefab.
  const SharedText& OverrideNote(const std::string& prefab) {
    auto [it, made] = overrideNotes_.try_emplace(prefab);
    if (made) it->second = "(override on prefab \"" + prefab + "\")";
    return it->second;
  }

  // The source of a prefab placed from `outer`'s file, made the first time.
  const Source* SourceOf(const Source& outer, const std::string& prefab,
                         const JsonDocument& prefabDoc) {
    auto [it, made] = placedSources_.try_emplace({&outer, &prefabDoc}, nullptr);
    if (!made) return it->second;
    Source& inner = sources_.emplace_back();
    inner.file = prefabDoc.name();
    inner.chain = outer.chain;
    inner.chain.push_back(prefab);
    std::string note = "(prefab \"" + prefab + "\"";
    for (size_t i = outer.chain.size(); i-- > 0;) note += " in prefab \"" + outer.chain[i] + "\"";
    note += " in " + sources_.front().file.str() + ")";
    inner.note = std::move(note);
    it->second = &inner;
    return &inner;
  }

  const JsonDocument& Prefab(const std::string& name, const FieldContext& c) {
    if (auto it = prefabs_.find(name); it != prefabs_.end()) {
      if (it->second == nullptr) c.Fail("prefab \"" + name + "\" cannot be used (see its error)");
      return *it->second;
    }
    prefabs_.emplace(name, nullptr);  // a failure is reported once
    std::filesystem::path file = prefabDir_ / (name + ".json");
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
      c.Fail("no prefab \"" + name + "\" (" + file.string() + ")");
    if (!IsInsideFolder(prefabDir_.parent_path(), file))
      c.Fail("prefab \"" + name + "\" leads out of the content folder");
    const JsonDocument& doc = Keep(JsonDocument::ReadFile(file, file.string()));
    prefabs_[name] = &doc;
    return doc;
  }

  void Report(const std::string& name) {
    if (errors_.empty()) return;
    if (errors_.size() == 1) throw ContentError(errors_.front());
    for (size_t i = 0; i < errors_.size() && i < kMaxListedErrors; i++) Log::Error(errors_[i]);
    std::string more = errors_.size() > kMaxListedErrors
                           ? " (the first " + std::to_string(kMaxListedErrors) + " listed above)"
                           : " (listed above)";
    throw ContentError(name + ": " + std::to_string(errors_.size()) + " errors" + more);
  }

  Scene& scene_;
  std::filesystem::path file_;
  std::filesystem::path prefabDir_;
  std::vector<std::shared_ptr<const JsonDocument>> documents_;
  std::map<std::string, const JsonDocument*> prefabs_;
  std::deque<Source> sources_;
  std::map<std::pair<const Source*, const JsonDocument*>, const Source*> placedSources_;
  std::deque<Origin> origins_;
  std::map<std::string, SharedText, std::less<>> overrideNotes_;
  // Every object by its path, built once. The paths and the table live in one arena, freed
  // at once with the reader (a large scene has tens of thousands of objects).
  MonotonicArena arena_;
  ArenaUnorderedMap<std::string_view, SceneObject*> index_{&arena_};
  DeferredResolutions deferred_;
  std::vector<std::string> errors_;
  std::map<std::string_view, size_t> warnings_;  // how often each problem (a literal) came
  size_t objects_ = 0;
  int placing_ = 0;  // prefab placements being read, nested
  bool tooMany_ = false;
};

}  // namespace

namespace {

// Reading and parsing the file: the part of a load that may run on a worker.
std::optional<std::filesystem::path> SceneFileOf(const std::filesystem::path& directory,
                                                 const std::string& name) {
  if (!SafeName(name)) return std::nullopt;
  std::filesystem::path file = directory / (name + ".json");
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file;
}

}  // namespace

SceneBuilder SceneFiles::BuilderFor(const std::filesystem::path& file) {
  return [file](Scene& scene) { SceneReader(scene, file).Read(nullptr); };
}

ScenePreparation SceneFiles::PreparationFor(const std::filesystem::path& file) {
  return [file]() -> SceneBuilder {
    // Reading and parsing happen here, on the worker; building waits for the frame thread.
    auto doc = std::make_shared<const JsonDocument>(ReadSceneFile(file));
    return [file, doc](Scene& scene) { SceneReader(scene, file).Read(doc); };
  };
}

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
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace minihub
