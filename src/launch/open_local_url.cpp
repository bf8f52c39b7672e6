#include "launch/open_local_url.h"

#include "platform/assets/asset_url.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/key_value_store.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(OpenLocalURL);
MINIHUB_CLICKABLE(OpenLocalURL, LoadLocalUrl);

namespace {

// The longest folder name the file system takes.
constexpr size_t kMaxFolderName = 255;
// How much of a refused parameter the warning shows.
constexpr size_t kShownLength = 80;

// The parameter as a log line can show it: control characters and bytes beyond ASCII escaped,
// and a long one cut short.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  bool cut = text.size() > kShownLength;
  if (cut) text = text.substr(0, kShownLength);
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (cut) out += "...";
  return out;
}

}  // namespace

std::string PageFolderNameProblem(std::string_view name) {
  if (name.empty()) return "it is empty or not a text";
  if (name == "." || name == "..") return "it names a folder above or at the assets folder";
  if (name.size() > kMaxFolderName) return "it is longer than a folder name can be";
  for (unsigned char c : name) {
    if (c == '/' || c == '\\') return "it holds a path separator";
    if (c < 0x20 || c == 0x7f) return "it holds a control character";
    if (c == '%') return "it holds an encoded character";
  }
  return "";
}

void OpenLocalURL::OnCreated() {
  KeyValueStore& prefs = engine().prefs();
  if (!prefs.HasKey(sceneParamenerPrefKey)) return;
  // A key of another type reads as the empty text, which is refused below.
  std::string parameter = prefs.GetString(sceneParamenerPrefKey);
  prefs.DeleteKey(sceneParamenerPrefKey);
  std::string problem = PageFolderNameProblem(parameter);
  if (problem.empty() &&
      !IsInsideFolder(engine().contentDir(), engine().contentDir() / parameter / "index.html"))
    problem = "it leads out of the assets folder";
  if (!problem.empty()) {
    Log::Warning("OpenLocalURL: refused the stored scene parameter \"" + Printable(parameter) +
                 "\" (" + problem + "); loading " + pathToIndex + " instead");
    return;
  }
  pathToIndex = parameter;
  Log::Info("SceneParameterLoaded: " + pathToIndex);
}

void OpenLocalURL::OnSceneStart() {
  if (loadOnStart) LoadLocalUrl();
}

void OpenLocalURL::LoadLocalUrl() {
  if (!webView) {
    Log::Warning("OpenLocalURL: there is no web view to load " + pathToIndex + kPageName);
    return;
  }
  std::string url = webView->AssetUrl(pathToIndex + kPageName);
  if (url.empty()) return;  // the web view said why
  webView->Load(url);
  if (loadOnStart) webView->Show(false, WebViewEdge::None, 0.4f);
}

}  // namespace minihub
