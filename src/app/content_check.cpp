/*
 * Checks a content folder by using it: each scene is started for one frame, each asset is loaded
 * or parsed, and the files that web pages link to are looked up. Checker collects the findings in
 * one list. The steps depend on their order, since the scene names must be known before scenes are
 * checked, and the scenes supply the web game launches that are checked last. CheckContent returns
 * the result, and RunContentCheck prints it and turns it into an exit code.
 */
#include "app/content_check.h"

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "app/content.h"
#include "app/runner.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/json_document.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/memory_store.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;

// A fixed clock and seed, so that a check prints the same on every run.
constexpr const char* kCheckClock = "2024-01-15T10:00:00+02:00";

// Made for a single Run: the lists and counts build up in the members and are not reset.
class Checker {
 public:
  explicit Checker(fs::path dir) : dir_(std::move(dir)) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(dir_, error);
    // Messages may carry the folder as it was given or in its canonical form, so both are kept for
    // Relative to remove. If the canonical form cannot be found, the given one is used twice,
    // which does no harm.
    prefixes_ = {dir_.string() + "/", (error ? dir_ : canonical).string() + "/"};
  }

  ContentCheckResult Run() {
    std::error_code error;
    // Without a scenes folder this is the only error reported. The other checks would only add
    // errors that follow from the wrong folder.
    if (!fs::is_directory(dir_ / "scenes", error)) {
      Error(dir_.string() + ": not a content folder (it has no scenes/ folder)");
      return Result();
    }
    std::vector<std::string> scenes = Content(dir_).SceneNames();
    // All names are stored before the first scene is checked, so a scene may point to one that
    // comes later in the list.
    sceneNames_.insert(scenes.begin(), scenes.end());
    for (const std::string& scene : scenes) CheckScene(scene);
    CheckFiles();
    CheckWebGames();
    return Result();
  }

 private:
  ContentCheckResult Result() {
    // Kinds that were never counted read as 0, because looking up a missing key in `counts_`
    // creates it with that value.
    ContentCheckResult result;
    result.errors = errors_;
    result.summary =
        std::to_string(sceneNames_.size()) + " scenes, " + std::to_string(counts_["prefab"]) +
        " prefabs, " + std::to_string(counts_["data"]) + " data files, " +
        std::to_string(counts_["sprite"]) + " sprites, " + std::to_string(counts_["sound"]) +
        " sounds, " + std::to_string(counts_["video"]) + " videos, " +
        std::to_string(webGames_.size()) + " web games";
    return result;
  }

  // Paths in the content folder's own terms.
  std::string Relative(std::string text) const {
    // With the prefix "/c/", the text "/c/scenes/a.json: bad" becomes "scenes/a.json: bad". After
    // an erase the search goes on from the same position, where the rest of the text now begins.
    for (const std::string& prefix : prefixes_)
      for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
        text.erase(at, prefix.size());
    return text;
  }

  void Error(const std::string& text) {
    std::string line = Relative(text);
    // A line is kept the first time it appears, in the order found. Paths are shortened before the
    // comparison, so the same error seen through two forms of the folder counts once.
    if (seen_.insert(line).second) errors_.push_back(std::move(line));
  }

  // "scenes/menu.json:12" for the first line of a content file holding `needle`.
  std::string Where(const std::string& file, const std::string& needle) const {
    std::ifstream in(dir_ / file);
    std::string line;
    // Lines are counted from 1. If the file cannot be read or the text is not in it, the bare file
    // name is returned, so a message still says where to look.
    for (int number = 1; std::getline(in, line); number++)
      if (line.find(needle) != std::string::npos) return file + ":" + std::to_string(number);
    return file;
  }

  // Starts the scene for a frame in a fresh app on an empty store in memory; the errors it
  // logs are the scene's. Then what the running scene says about the folder is checked.
  void CheckScene(const std::string& scene) {
    RunnerConfig config;
    config.contentDir = dir_;
    config.scene = scene;
    config.clock = kCheckClock;
    config.seed = 1;
    std::vector<std::string> lines;
    // The runner's output goes into `lines` instead of to the user. The list is declared before
    // the runner and so outlives it.
    Runner runner(config, [&lines](std::string_view line) { lines.emplace_back(line); });
    // A scene that did not start gets no frame, but the lines logged up to then are still examined
    // below.
    if (runner.Start()) runner.RunFrames(1);
    const std::string file = "scenes/" + scene + ".json";
    for (const std::string& line : lines) TakeLogError(line);
    std::vector<std::string> productIds;
    std::map<std::string, std::string> productIdAt;             // button's object path -> productId
    std::vector<std::pair<std::string, std::string>> products;  // (id, table file)
    struct Binding {
      std::string at;
      Json buttons;
      Json products;
    };
    std::vector<Binding> bindings;
    Walk(runner.engine().scenes().current(), [&](const SceneObject& object, const Component& c) {
      const std::string type = c.TypeName();
      if (type != "OpenScene" && type != "IAPButtonUI" && type != "InAppController") return;
      Json settings = ComponentRegistry::Instance().Describe(c);
      // Begins a message such as "scenes/menu.json:12: Root/Play: OpenScene." and the field name
      // is appended to it. The line is the first one that holds the object's name, so objects with
      // equal names share it.
      const std::string at = Where(file, "\"name\": \"" + object.name() + "\"") + ": " +
                             object.Path() + ": " + type + ".";
      if (type == "OpenScene") {
        std::string target = settings.value("sceneName", "");
        if (!target.empty() && sceneNames_.count(target) == 0)
          Error(at + "sceneName: there is no scene \"" + target + "\" (scenes/" + target +
                ".json)");
        std::string parameter = settings.value("sceneParameter", "");
        // The parameter counts as a web game only when the component is set to use it. Launches
        // are just noted here and checked by CheckWebGames after the scenes.
        if (settings.value("useSceneParameter", false) && !parameter.empty())
          launches_.push_back({parameter, at + "sceneParameter"});
      } else if (type == "IAPButtonUI") {
        // The ids are kept twice: as a list, to ask whether a product has a button, and by object
        // path, because the controller refers to its buttons by path.
        productIds.push_back(settings.value("productId", ""));
        productIdAt[object.Path()] = settings.value("productId", "");
      } else {
        std::string table = settings.value("productTable", "");
        const Json& listed = settings["iapProducts"];
        // Only noted during the walk, since the buttons that a controller names may be visited
        // after it.
        bindings.push_back({at, settings["uiItems"], listed});
        if (listed.is_array())
          for (const Json& product : listed)
            if (product.is_object())
              products.push_back({product.value("id", ""), table.empty() ? file : table});
      }
    });
    // The controller binds button i to product i, and the store reports a purchase to the
    // button of its productId: a button at another product's place would pay that product.
    for (const Binding& binding : bindings) {
      if (!binding.buttons.is_array() || !binding.products.is_array()) continue;
      // Only positions present in both lists are compared. If uiItems[0] names a button that sells
      // "b" while product 0 is "a", that is an error. A path that is no known purchase button is
      // passed over here.
      for (size_t i = 0; i < binding.buttons.size() && i < binding.products.size(); i++) {
        if (!binding.buttons[i].is_string() || !binding.products[i].is_object()) continue;
        auto button = productIdAt.find(binding.buttons[i].get<std::string>());
        std::string id = binding.products[i].value("id", "");
        if (button == productIdAt.end() || button->second == id) continue;
        Error(binding.at + "uiItems[" + std::to_string(i) + "]: the button " + button->first +
              " sells \"" + button->second + "\" but is bound to product " + std::to_string(i) +
              " of the table, \"" + id + "\" (buttons are bound to products by position)");
      }
    }
    // The opposite question: each listed product needs some button in this scene with its id. The
    // error points to the table file, or to the scene file when no table is named.
    for (const auto& [id, table] : products) {
      bool found = false;
      for (const std::string& button : productIds) found = found || button == id;
      if (!found)
        Error(Where(table, "\"id\": \"" + id + "\"") + ": iapProducts: the product \"" + id +
              "\" has no button (an IAPButtonUI with productId \"" + id + "\") in " + file);
    }
  }

  // A log line of a check run: errors are kept, the summary of a failed load is not (its
  // errors were listed before it), a failed load of one error is kept as that error.
  void TakeLogError(const std::string& line) {
    static const std::string kError = "[error] ";
    if (!line.starts_with(kError)) return;
    std::string text = line.substr(kError.size());
    static const std::regex kFailedLoad("^Scene '[^']*' couldn't be loaded: (.*)$");
    std::smatch match;
    if (std::regex_match(text, match, kFailedLoad)) {
      std::string inner = match[1];
      // "[error] Scene 'a' couldn't be loaded: bad value" is kept as "bad value". When the reason
      // ends in "listed above)", the line is dropped, because the single errors have already been
      // taken.
      if (inner.ends_with("(listed above)") || inner.ends_with(" listed above)")) return;
      text = inner;
    }
    Error(text);
  }

  static void Walk(Scene& scene,
                   const std::function<void(const SceneObject&, const Component&)>& visit) {
    // Uses a list of pending objects instead of recursion. The last one is taken first, so the
    // visiting order is not the scene's order and callers must not rely on it.
    std::vector<const SceneObject*> objects(scene.roots().begin(), scene.roots().end());
    while (!objects.empty()) {
      const SceneObject* object = objects.back();
      objects.pop_back();
      // Skipping an object that is not live also skips everything below it, as its children are
      // never added.
      if (!object->IsLive()) continue;
      for (const auto& component : object->components())
        if (component->IsLive()) visit(*object, *component);
      for (const SceneObject* child : object->children()) objects.push_back(child);
    }
  }

  std::vector<fs::path> Files(const std::string& folder) const {
    std::vector<fs::path> files;
    std::error_code error;
    // A missing folder yields an empty list and no error, since only the scenes folder is
    // required.
    if (!fs::is_directory(dir_ / folder, error)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / folder, error))
      if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
  }

  // Every asset file loads, in an app of its own whose log is the errors.
  void CheckFiles() {
    // Declared before the engine, which is given a pointer to it, so the store is destroyed after
    // the engine.
    MemoryStore store;
    EngineOptions options;
    options.store = &store;
    options.contentDir = dir_;
    Engine engine(std::move(options));
    // The capture must exist before the first load: sprites, sounds and videos report their
    // problems through the log, and the loaded results are not looked at.
    LogCapture log;
    AssetDatabase& assets = engine.assets();
    auto path = [this](const fs::path& file) { return Relative(file.string()); };
    for (const fs::path& file : Files("prefabs")) {
      counts_["prefab"]++;
      // Prefabs and data files are only parsed as JSON here. Whether their contents fit a type is
      // not part of this step.
      Parse(file);
    }
    for (const fs::path& file : Files("data")) {
      counts_["data"]++;
      Parse(file);
    }
    for (const fs::path& file : Files("sprites")) {
      counts_["sprite"]++;
      assets.LoadSprite(path(file));
    }
    for (const fs::path& file : Files("Resources/Sounds")) {
      counts_["sound"]++;
      assets.LoadAudioClip(path(file));
    }
    for (const fs::path& file : Files("videos")) {
      counts_["video"]++;
      assets.LoadVideoClip(path(file));
    }
    // Warnings count as errors too; only the Info level is left out.
    for (const auto& [level, text] : log.Entries())
      if (level != LogLevel::Info) Error(text);
  }

  void Parse(const fs::path& file) {
    try {
      JsonDocument::ReadFile(file, Relative(file.string()));
    } catch (const ContentError& e) {
      Error(e.what());
    }
  }

  // Every launch has its page, and every page (a top folder with index.html, and each launch's)
  // finds the scripts, styles and pictures it names.
  void CheckWebGames() {
    std::error_code error;
    for (const auto& [parameter, at] : launches_) {
      if (!fs::is_regular_file(dir_ / parameter / "index.html", error))
        Error(at + ": the web game \"" + parameter + "\" has no page (" + parameter +
              "/index.html)");
      else
        webGames_.insert(parameter);
    }
    // Adds pages that no scene launches. Only direct subfolders are looked at, and the set keeps a
    // game that was also launched from being checked twice.
    for (const auto& entry : fs::directory_iterator(dir_, error))
      if (entry.is_directory() && fs::is_regular_file(entry.path() / "index.html", error))
        webGames_.insert(entry.path().filename().string());
    // Takes the quoted value of a src or href that stands on one line. A value with # or ? in it
    // does not match at all and so is not checked.
    static const std::regex kLinked(R"((?:src|href)\s*=\s*["']([^"'#?]+)["'])");
    for (const std::string& game : webGames_) {
      const std::string page = game + "/index.html";
      std::ifstream in(dir_ / page);
      std::string line;
      for (int number = 1; std::getline(in, line); number++) {
        for (std::sregex_iterator it(line.begin(), line.end(), kLinked), end; it != end; ++it) {
          std::string target = (*it)[1];
          // Full addresses, inline data and paths from the server root do not name a file relative
          // to the page, so they are skipped.
          if (target.find("://") != std::string::npos || target.starts_with("data:") ||
              target.starts_with("/"))
            continue;
          // Targets are resolved from the game's own folder: "js/a.js" on the page of game "g"
          // must exist as g/js/a.js.
          if (!fs::exists(dir_ / game / target, error))
            Error(page + ":" + std::to_string(number) + ": the page loads \"" + target +
                  "\", which is not there");
        }
      }
    }
  }

  fs::path dir_;
  std::vector<std::string> prefixes_;
  std::set<std::string> sceneNames_;
  std::vector<std::string> errors_;
  // Holds the same lines as `errors_`, for quick lookup; `errors_` keeps their order.
  std::set<std::string> seen_;
  std::map<std::string, int> counts_;
  std::vector<std::pair<std::string, std::string>> launches_;  // (parameter, where)
  std::set<std::string> webGames_;
};

}  // namespace

ContentCheckResult CheckContent(const fs::path& contentDir) {
  return Checker(contentDir).Run();
}

// Prints one error per line and then a summary line. Returns 0 when there are no errors and 1
// otherwise, which suits a process exit code.
int RunContentCheck(const fs::path& contentDir, std::FILE* out) {
  ContentCheckResult result = CheckContent(contentDir);
  for (const std::string& error : result.errors) std::fprintf(out, "%s\n", error.c_str());
  if (result.errors.empty()) {
    std::fprintf(out, "%s: no errors (%s)\n", contentDir.c_str(), result.summary.c_str());
    return 0;
  }
  std::fprintf(out, "%s: %zu error%s (%s)\n", contentDir.c_str(), result.errors.size(),
               result.errors.size() == 1 ? "" : "s", result.summary.c_str());
  return 1;
}

}  // namespace minihub
