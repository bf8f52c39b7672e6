// minihub-web: the app in a web page (WebAssembly). The page's script (minihub_web.js) loads
// the content and the player's store, then either plays the app on its canvas or runs a
// session script and hands back the transcript. The functions the page calls are the
// minihub_* exports below; what this side asks of the page goes through Module.minihubHost.
//
// Play: minihub_open_store, then minihub_start in a later task (each is a long piece of work on
// a phone, so the page yields between them), then minihub_frame on every animation frame (the
// frames it runs, the ad overlay's state and the display list to draw), minihub_hidden when the
// page is hidden or shown again, minihub_pointer for the finger,
// minihub_back for the phone's back button, minihub_safe_area for the edges the phone covers,
// minihub_close_ad for the ad's close button,
// minihub_page_event for what an iframe's page did, minihub_page_message for what a game page
// said on the page bridge, minihub_prefs for what is stored and minihub_set_pref to store a
// value.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/app_main.h"
#include "app/runner.h"
#include "app/web/display_list.h"
#include "app/web/frame_pacer.h"
#include "app/web/pointer_gesture.h"
#include "platform/assets/asset_url.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_output.h"
#include "platform/prefs/journaled_store.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/sdk/store/simulated_store.h"
#include "platform/web/back_button.h"
#include "platform/web/web_view_placement.h"

// clang-format off
EM_JS(void, minihub_js_view_create, (int id), { Module.minihubHost.viewCreate(id); });
EM_JS(void, minihub_js_view_destroy, (int id), { Module.minihubHost.viewDestroy(id); });
EM_JS(void, minihub_js_view_load, (int id, const char* path), {
  Module.minihubHost.viewLoad(id, UTF8ToString(path));
});
EM_JS(void, minihub_js_view_reload, (int id), { Module.minihubHost.viewReload(id); });
EM_JS(void, minihub_js_view_post, (int id, const char* json), {
  Module.minihubHost.viewPost(id, UTF8ToString(json));
});
EM_JS(int, minihub_js_view_back, (int id), { return Module.minihubHost.viewBack(id) ? 1 : 0; });
EM_JS(void, minihub_js_view_look, (int id, int visible, double opacity, double x, double y,
                                   double width, double height, double r, double g, double b,
                                   double a), {
  Module.minihubHost.viewLook(id, visible !== 0, opacity, x, y, width, height, [r, g, b, a]);
});
EM_JS(void, minihub_js_sound_start, (const char* source, const char* path, double volume,
                                     double pitch, int loop), {
  Module.minihubHost.soundStart(UTF8ToString(source), UTF8ToString(path), volume, pitch,
                                loop !== 0);
});
// The store's journal in the page's synchronous storage (see OpenJournaledStore).
EM_JS(int, minihub_js_journal_keep, (const char* entry), {
  return Module.minihubHost.journalKeep(UTF8ToString(entry)) ? 1 : 0;
});
// The simulated store's account file, as just saved, kept by the page in the same storage.
EM_JS(void, minihub_js_account_keep, (const char* file, const char* text), {
  Module.minihubHost.accountKeep(UTF8ToString(file), UTF8ToString(text));
});
// The journal's entries as a JSON list of texts: its size in bytes, then the bytes.
EM_JS(int, minihub_js_journal_size, (), {
  Module.minihubJournalBytes =
      new TextEncoder().encode(JSON.stringify(Module.minihubHost.journalEntries()));
  return Module.minihubJournalBytes.length;
});
EM_JS(void, minihub_js_journal_copy, (char* out), {
  HEAPU8.set(Module.minihubJournalBytes, out);
  Module.minihubJournalBytes = null;
});
EM_JS(void, minihub_js_sound_stop, (const char* source), {
  Module.minihubHost.soundStop(UTF8ToString(source));
});
// clang-format on

namespace minihub {
namespace {

// Where the page's file system has the content and the player's data (mounted by the page).
constexpr const char* kContentDir = "/content";
constexpr const char* kDataDir = "/data";
constexpr const char* kStoreFile = "/data/store.db";  // minihub_web.js's STORE_FILE
constexpr int kStatusOk = 200;
constexpr int kStatusNotFound = 404;

// A content path as the page addresses it: the content folder is served beside the page.
std::string PagePath(const std::string& contentPath) {
  return "content/" + contentPath;
}

class IframeWebViewPlatform;

// One web view: an <iframe> of the page, above the canvas, inside the phone's screen. It shows
// only pages of the content folder: another address is refused, as the desktop refuses it.
class IframeWebViewBackend : public WebViewBackend {
 public:
  IframeWebViewBackend(IframeWebViewPlatform& platform, int id, std::filesystem::path contentDir,
                       Reports reports);
  ~IframeWebViewBackend() override;

  void Load(const std::string& url) override {
    std::optional<std::filesystem::path> page = AssetPathOfUrl(contentDir_, url);
    if (!page) {
      Log::Warning("WebView: refused a navigation to " + url);
      return;
    }
    std::string relative = page->lexically_relative(contentDir_).generic_string();
    if (reports_.pageStarted) reports_.pageStarted(url);
    std::error_code error;
    if (!std::filesystem::is_regular_file(*page, error)) {
      if (reports_.pageFinished) reports_.pageFinished(kStatusNotFound, url);
      return;
    }
    loading_ = url;
    minihub_js_view_load(id_, PagePath(relative).c_str());
  }
  void Reload() override { minihub_js_view_reload(id_); }
  bool GoBack() override { return minihub_js_view_back(id_) != 0; }
  void SetLook(const WebViewLook& look) override {
    look_ = look;
    Place();
  }
  void PostToPage(const std::string& json) override {
    if (const std::optional<bool> pause = PauseOrResume(json)) {
      appPaused_ = *pause;
      // While the page is hidden the game stays held, whatever the app says.
      if (held_) {
        minihub_js_view_post(id_, kPause);
        return;
      }
    }
    minihub_js_view_post(id_, json.c_str());
  }
  // The player left the page (hidden) or came back: the game holds meanwhile, then goes on as
  // the app last said (an ad over it keeps it held).
  void Hold(bool held) {
    if (held == held_) return;
    held_ = held;
    if (loading_.empty() && !shown_) return;  // no page yet
    if (held) {
      minihub_js_view_post(id_, kPause);
    } else if (!appPaused_) {
      minihub_js_view_post(id_, kResume);
    }
  }
  // The iframe's own window sent `text` on the page bridge (the page checked the sender).
  void Message(const std::string& text) {
    if (reports_.pageMessage) reports_.pageMessage(text);
  }

  void Place();
  // The iframe's page has loaded (`contentPath` inside the content folder), or navigated
  // somewhere it may not go.
  void Finished(const std::string& contentPath) {
    std::string url = AssetUrl(contentDir_, contentPath);
    if (url.empty()) return;
    if (url != loading_ && reports_.pageStarted) reports_.pageStarted(url);  // a link it followed
    loading_.clear();
    shown_ = true;
    if (reports_.pageFinished) reports_.pageFinished(kStatusOk, url);
  }
  void Refused(const std::string& address) {
    Log::Warning("WebView: refused a navigation to " + address);
  }

 private:
  IframeWebViewPlatform& platform_;
  int id_;
  std::filesystem::path contentDir_;
  Reports reports_;
  static constexpr const char* kPause = R"({"type":"pause"})";
  static constexpr const char* kResume = R"({"type":"resume"})";
  // True or false for the bridge's pause or resume, nullopt for any other message.
  static std::optional<bool> PauseOrResume(const std::string& json) {
    nlohmann::json message = nlohmann::json::parse(json, nullptr, false);
    if (!message.is_object() || !message.contains("type") || !message["type"].is_string())
      return std::nullopt;
    const std::string& type = message["type"].get_ref<const std::string&>();
    if (type == "pause") return true;
    if (type == "resume") return false;
    return std::nullopt;
  }

  WebViewLook look_;
  std::string loading_;
  bool shown_ = false;      // a page has loaded
  bool held_ = false;       // the page is hidden
  bool appPaused_ = false;  // what the app last told the game
};

class IframeWebViewPlatform : public WebViewPlatform {
 public:
  std::unique_ptr<WebViewBackend> Create(const std::filesystem::path& contentDir,
                                         WebViewBackend::Reports reports) override {
    return std::make_unique<IframeWebViewBackend>(*this, nextId_++, contentDir, std::move(reports));
  }
  void Add(int id, IframeWebViewBackend* view) { views_[id] = view; }
  void Remove(int id) { views_.erase(id); }
  IframeWebViewBackend* Find(int id) {
    auto found = views_.find(id);
    return found == views_.end() ? nullptr : found->second;
  }
  // The phone's screen in the page's CSS pixels; every view is placed again when it moves.
  void SetScreen(const PixelRect& screen) {
    if (screen == screen_) return;
    screen_ = screen;
    for (auto& [id, view] : views_) view->Place();
  }
  const PixelRect& screen() const { return screen_; }
  void Hold(bool held) {
    held_ = held;
    for (auto& [id, view] : views_) view->Hold(held);
  }
  bool held() const { return held_; }

 private:
  bool held_ = false;
  int nextId_ = 1;
  std::map<int, IframeWebViewBackend*> views_;
  PixelRect screen_;
};

IframeWebViewBackend::IframeWebViewBackend(IframeWebViewPlatform& platform, int id,
                                           std::filesystem::path contentDir, Reports reports)
    : platform_(platform),
      id_(id),
      contentDir_(std::move(contentDir)),
      reports_(std::move(reports)) {
  platform_.Add(id_, this);
  minihub_js_view_create(id_);
  held_ = platform_.held();
}

IframeWebViewBackend::~IframeWebViewBackend() {
  platform_.Remove(id_);
  minihub_js_view_destroy(id_);
}

void IframeWebViewBackend::Place() {
  const PixelRect& screen = platform_.screen();
  const WebViewPlacement at = PlaceWebView(look_, screen.width, screen.height);
  const Color& bg = look_.background;
  minihub_js_view_look(id_, look_.visible, look_.opacity, screen.x + at.left, screen.y + at.top,
                       at.width, at.height, bg.r, bg.g, bg.b, bg.a);
}

// Sounds through the page's WebAudio: each one by its source's name, so that a stop ends them.
class WebAudioOutput : public AudioOutput {
 public:
  void Started(const PlayedSound& sound) override {
    if (sound.clipPath.empty()) return;
    if (AssetUrl(kContentDir, sound.clipPath).empty()) {
      Log::Warning("Browser: refused a sound outside the content folder: " + sound.clipPath);
      return;
    }
    minihub_js_sound_start(sound.source.c_str(), PagePath(sound.clipPath).c_str(),
                           sound.audibleVolume, sound.pitch, sound.loop);
  }
  void Stopped(const std::string& source) override { minihub_js_sound_stop(source.c_str()); }
};

// The app being played on the page's canvas.
class BrowserApp {
 public:
  explicit BrowserApp(RunnerConfig config)
      : painter_(config.contentDir),
        webViews_(std::make_shared<IframeWebViewPlatform>()),
        audio_(std::make_shared<WebAudioOutput>()) {
    config.onProcessStart = [this](Engine& engine) { Attach(engine); };
    runner_ = std::make_unique<Runner>(std::move(config), [](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
      std::fflush(stdout);
    });
  }

  bool Start() { return runner_->Start(); }

  // One animation frame: the game frames due, then the picture of the screen. The list is
  // null when the picture is the one of the last frame (nothing ran, nothing moved): the page
  // then keeps what it drew.
  const std::string& Frame(double now, double cssWidth, double cssHeight, double pixelRatio) {
    const bool resized = Resize(cssWidth, cssHeight, pixelRatio);
    const int steps = pacer_.StepsAt(now);
    if (steps > 0) runner_->RunFrames(steps);
    std::string ad = UpdateAdOverlay(now);
    // The data folder's files are looked at a few times a second: the page saves them half a
    // second after a change anyway.
    if (++framesSinceStoreCheck_ >= kStoreCheckFrames) {
      framesSinceStoreCheck_ = 0;
      const uint64_t stored = StoreSignature();
      if (stored != storeSignature_) {
        storeSignature_ = stored;
        ++storeWrites_;
      }
    }
    nlohmann::json state{{"ad", ad}, {"storeWrites", storeWrites_}, {"steps", steps}};
    out_ = state.dump();
    out_.pop_back();  // the closing brace: the display list follows
    if (steps > 0 || resized || list_.empty()) {
      std::string list = painter_.Build(runner_->engine(), frame_, width_, height_);
      if (list != list_) {
        list_ = std::move(list);
        out_ += ",\"list\":" + list_ + "}";
        return out_;
      }
    }
    out_ += ",\"list\":null}";
    return out_;
  }

  // The page was hidden (the player switched away, the phone's screen went off) or shown
  // again: the app hears it as a phone app hears it go to the background, and the game page
  // holds meanwhile. The pause reaches the app at once, in a frame of its own, so that what it
  // does then (and the page's save after it) happens before the page may be discarded.
  void SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    webViews_->Hold(hidden);
    runner_->engine().SetAppPaused(hidden);
    if (hidden) runner_->RunFrames(1);
  }

  std::string TextBoxes() { return painter_.TextBoxes(runner_->engine(), frame_); }

  void Pointer(int phase, double x, double y) {
    Engine& engine = runner_->engine();
    Vector2 pixel{static_cast<float>(x * pixelRatio_), static_cast<float>(y * pixelRatio_)};
    if (adSecondsLeft_ > 0) return;  // the ad covers the screen
    switch (phase) {
      case 0:
        finger_.Down(engine, frame_, pixel);
        break;
      case 1:
        finger_.Move(engine, frame_, pixel);
        break;
      case 2:
        finger_.Up(engine, frame_, pixel);
        break;
      default:
        finger_.Cancel(&engine);
        break;
    }
  }

  void Back() { BackButton::Of(runner_->engine()).Press(); }

  // The edges of the page that the phone covers (env(safe-area-inset-*)), in CSS pixels.
  void SetSafeArea(const EdgeInsets& insets) { safeCss_ = insets; }

  // What the player owns, as stored: {"key": value, ...}.
  const std::string& Prefs() {
    KeyValueStore& store = runner_->store();
    nlohmann::json prefs = nlohmann::json::object();
    for (const KeyValueStore::Entry& entry : store.Keys()) {
      if (entry.type == PrefType::Int) prefs[entry.key] = store.GetInt(entry.key);
      if (entry.type == PrefType::Float) prefs[entry.key] = store.GetFloat(entry.key);
      if (entry.type == PrefType::String) prefs[entry.key] = store.GetString(entry.key);
    }
    out_ = prefs.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return out_;
  }

  // Stores `value` (JSON: an integer, another number or a string) under `key`, as the app
  // stores a value. False, with the reason on the console, for any other value.
  bool SetPref(const std::string& key, const std::string& value) {
    nlohmann::json parsed = nlohmann::json::parse(value, nullptr, false);
    KeyValueStore& store = runner_->store();
    if (parsed.is_number_integer() && parsed >= std::numeric_limits<int32_t>::min() &&
        parsed <= std::numeric_limits<int32_t>::max()) {
      store.SetInt(key, parsed.get<int32_t>());
    } else if (parsed.is_number()) {
      store.SetFloat(key, parsed.get<float>());
    } else if (parsed.is_string()) {
      store.SetString(key, parsed.get<std::string>());
    } else {
      Log::Error("Cannot store under \"" + key + "\": the value is neither a number nor a string");
      return false;
    }
    return true;
  }

  void CloseAd() {
    if (auto* ads = runner_->engine().services().Get<SimulatedAdNetwork>())
      ads->EndShownAd(AdEnding::Closed);
  }

  void PageMessage(int view, const std::string& text) {
    if (IframeWebViewBackend* backend = webViews_->Find(view)) backend->Message(text);
  }

  void PageEvent(int view, int kind, const std::string& where) {
    IframeWebViewBackend* backend = webViews_->Find(view);
    if (!backend) return;
    if (kind == 0) {
      backend->Finished(where);
    } else {
      backend->Refused(where);
    }
  }

 private:
  void Attach(Engine& engine) {
    engine.services().Provide<WebViewPlatform>(webViews_);
    AudioMixer::Current().SetOutput(audio_);
    finger_.Cancel(nullptr);
    // The simulation is the default ad SDK; on the page the player ends its ads.
    if (!engine.services().Get<AdMediationSdk>()) SimulatedAdNetwork::Install(engine);
    if (auto* ads = engine.services().Get<SimulatedAdNetwork>()) ads->SetViewer(true);
  }

  // True when the canvas changed size.
  bool Resize(double cssWidth, double cssHeight, double pixelRatio) {
    const double before[] = {width_, height_};
    const EdgeInsets safeBefore = lastSafeCss_;
    pixelRatio_ = pixelRatio > 0 ? pixelRatio : 1;
    width_ = cssWidth * pixelRatio_;
    height_ = cssHeight * pixelRatio_;
    frame_ = ScreenFrame::Fit(width_, height_);
    const EdgeInsets& safe = safeCss_;
    ScreenSpace::Of(runner_->engine()) =
        ScreenSpace::Of(frame_, width_, height_,
                        {safe.left * pixelRatio_, safe.top * pixelRatio_, safe.right * pixelRatio_,
                         safe.bottom * pixelRatio_});
    // The web views have the whole page but what the phone covers.
    webViews_->SetScreen({safe.left, safe.top, std::max(0.0, cssWidth - safe.left - safe.right),
                          std::max(0.0, cssHeight - safe.top - safe.bottom)});
    lastSafeCss_ = safe;
    return width_ != before[0] || height_ != before[1] || safe.left != safeBefore.left ||
           safe.top != safeBefore.top || safe.right != safeBefore.right ||
           safe.bottom != safeBefore.bottom;
  }

  // A shown interstitial or rewarded video covers the screen for kAdSeconds of real time with
  // a countdown and a close button: the countdown's end earns the reward, closing early does
  // not. The overlay's text, or empty when no ad is up.
  std::string UpdateAdOverlay(double now) {
    static constexpr double kAdSeconds = 5;
    SimulatedAdNetwork* ads = runner_->engine().services().Get<SimulatedAdNetwork>();
    if (!ads || !ads->showing()) {
      adSecondsLeft_ = 0;
      return {};
    }
    const ShownAd& shown = *ads->showing();
    if (adSecondsLeft_ == 0 || adShownAt_ != shown.shownAt) {
      adShownAt_ = shown.shownAt;
      adShownSince_ = now;
    }
    double left = kAdSeconds - (now - adShownSince_);
    if (left <= 0) {
      ads->EndShownAd(shown.format == AdFormat::Rewarded ? AdEnding::Rewarded : AdEnding::Closed);
      adSecondsLeft_ = 0;
      return {};
    }
    adSecondsLeft_ = static_cast<int>(std::ceil(left));
    return (shown.format == AdFormat::Rewarded ? "Reward in " : "Closes in ") +
           IntText(adSecondsLeft_);
  }

  // Changes whenever a file of the data folder is written: the page then saves it.
  static uint64_t StoreSignature() {
    uint64_t signature = 1469598103934665603ull;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kDataDir, error)) {
      std::error_code ignored;
      auto mix = [&](uint64_t v) { signature = (signature ^ v) * 1099511628211ull; };
      mix(std::hash<std::string>{}(entry.path().filename().string()));
      mix(static_cast<uint64_t>(entry.file_size(ignored)));
      mix(static_cast<uint64_t>(entry.last_write_time(ignored).time_since_epoch().count()));
    }
    return signature;
  }

  DisplayListBuilder painter_;
  std::shared_ptr<IframeWebViewPlatform> webViews_;
  std::shared_ptr<WebAudioOutput> audio_;
  std::unique_ptr<Runner> runner_;
  FramePacer pacer_;
  PointerGesture finger_;
  ScreenFrame frame_;
  double width_ = 0, height_ = 0, pixelRatio_ = 1;
  EdgeInsets safeCss_;
  int adSecondsLeft_ = 0;
  double adShownAt_ = -1, adShownSince_ = 0;
  EdgeInsets lastSafeCss_;
  bool hidden_ = false;
  static constexpr int kStoreCheckFrames = 15;
  int framesSinceStoreCheck_ = kStoreCheckFrames;
  uint64_t storeSignature_ = 0;
  int64_t storeWrites_ = 0;
  std::string list_;  // the display list last sent
  std::string out_;
};

// The player's store. Its file reaches the page's storage (IndexedDB) only when the page
// saves it, some time after a write and never in time for a reload or a closed tab, so every
// write also goes to a journal the page keeps in its synchronous storage before the setter
// returns. At the start the journal is replayed over the file as last saved; the page drops
// what a finished save holds. A tab without the store's lock opens it read-only and keeps no
// journal.
std::unique_ptr<KeyValueStore> OpenJournaledStore(const std::filesystem::path& file) {
  auto store = std::make_unique<SqliteStore>(file);
  if (!store->IsPersistent() || store->IsReadOnly()) return store;
  std::string text(static_cast<size_t>(minihub_js_journal_size()), '\0');
  minihub_js_journal_copy(text.data());
  nlohmann::json entries = nlohmann::json::parse(text, nullptr, false);
  std::vector<std::string> kept;
  if (entries.is_array())
    for (const nlohmann::json& entry : entries)
      if (entry.is_string()) kept.push_back(entry.get<std::string>());
  if (!kept.empty()) {
    int applied = JournaledStore::Replay(*store, kept);
    Log::Info("Browser: " + IntText(applied) + " store change(s) replayed from the journal");
  }
  // The simulated store's account file beside the store reaches IndexedDB as late: a purchase
  // just before a reload would be forgotten by the account (the next one would get the same
  // transaction id, which the app has marked paid). The page keeps its last text as well and
  // writes it back over the file at the next start.
  StoreAccount::onSaved = [](const std::filesystem::path& saved, const std::string& text) {
    minihub_js_account_keep(saved.c_str(), text.c_str());
  };
  return std::make_unique<JournaledStore>(std::move(store), [](const std::string& entry) {
    return minihub_js_journal_keep(entry.c_str()) != 0;
  });
}

std::unique_ptr<BrowserApp> app;

// The store opened by minihub_open_store for minihub_start, and what it logged meanwhile (the
// app's log starts with the app): logged again once the app is there.
std::unique_ptr<KeyValueStore> openedStore;
class HeldLog : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override { lines.emplace_back(level, text); }
  std::vector<std::pair<LogLevel, std::string>> lines;
};
HeldLog openedStoreLog;
std::string transcript;

std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines;
  std::istringstream in(text ? text : "");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace
}  // namespace minihub

extern "C" {

// Opens the player's store ahead of minihub_start, so that the start's work is split in two.
EMSCRIPTEN_KEEPALIVE void minihub_open_store() {
  using namespace minihub;
  if (app || openedStore) return;
  Log::AddSink(&openedStoreLog);
  try {
    openedStore = OpenJournaledStore(kStoreFile);
  } catch (const std::exception& e) {
    Log::Error(std::string("The store could not be opened: ") + e.what());
  }
  Log::RemoveSink(&openedStoreLog);
}

// Plays the app: `options` are program options, one a line (--scene NAME, --seed N). Returns
// 0, or 1 when it could not start (the reason is on the console).
EMSCRIPTEN_KEEPALIVE int minihub_start(const char* options) {
  using namespace minihub;
  if (app) return 0;
  RunnerConfig config;
  config.contentDir = kContentDir;
  config.storeFile = kStoreFile;
  config.openStore = [](const std::filesystem::path& file) {
    if (openedStore) return std::move(openedStore);
    return OpenJournaledStore(file);
  };
  std::vector<std::string> words = Lines(options);
  for (size_t i = 0; i + 1 < words.size(); i += 2) {
    if (words[i] == "--scene") config.scene = words[i + 1];
    if (words[i] == "--seed") config.seed = std::strtoull(words[i + 1].c_str(), nullptr, 10);
  }
  try {
    app = std::make_unique<BrowserApp>(std::move(config));
    for (const auto& [level, text] : openedStoreLog.lines) Log::Write(level, text);
    openedStoreLog.lines.clear();
    if (!app->Start()) {
      app.reset();
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[error] minihub stopped: %s\n", e.what());
    app.reset();
    return 1;
  }
  return 0;
}

// One animation frame at `now` (seconds) on a canvas of cssWidth x cssHeight CSS pixels: JSON
// of {"ad": overlay text or "", "storeWrites": N, "steps": frames run, "list": display list}.
EMSCRIPTEN_KEEPALIVE const char* minihub_frame(double now, double cssWidth, double cssHeight,
                                               double pixelRatio) {
  if (!minihub::app) return "";
  try {
    return minihub::app->Frame(now, cssWidth, cssHeight, pixelRatio).c_str();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[error] frame: %s\n", e.what());
    return "";
  }
}

// The finger at (x, y) CSS pixels of the canvas: 0 down, 1 moved, 2 up, 3 cancelled.
EMSCRIPTEN_KEEPALIVE void minihub_pointer(int phase, double x, double y) {
  if (minihub::app) minihub::app->Pointer(phase, x, y);
}

// 1: the page is hidden; 0: shown again.
EMSCRIPTEN_KEEPALIVE void minihub_hidden(int hidden) {
  if (minihub::app) minihub::app->SetHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void minihub_back() {
  if (minihub::app) minihub::app->Back();
}

// The page's safe area: the CSS pixels of each edge that the phone covers (a notch, a bar).
EMSCRIPTEN_KEEPALIVE void minihub_safe_area(double left, double top, double right, double bottom) {
  if (minihub::app) minihub::app->SetSafeArea({left, top, right, bottom});
}

// Every label of the loaded scenes as laid out on the canvas (DisplayListBuilder::TextBoxes),
// for the check that the canvas draws the text as laid out.
EMSCRIPTEN_KEEPALIVE const char* minihub_text_boxes() {
  static std::string boxes;
  boxes = minihub::app ? minihub::app->TextBoxes() : "[]";
  return boxes.c_str();
}

// The player's store as JSON (for tests and support).
EMSCRIPTEN_KEEPALIVE const char* minihub_prefs() {
  return minihub::app ? minihub::app->Prefs().c_str() : "{}";
}

// Stores a value as the app does (JSON: a number or a string; for tests and support). Returns 0,
// or 1 when the value is neither (the reason is on the console).
EMSCRIPTEN_KEEPALIVE int minihub_set_pref(const char* key, const char* value) {
  if (!minihub::app || !key || !value) return 1;
  return minihub::app->SetPref(key, value) ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE void minihub_close_ad() {
  if (minihub::app) minihub::app->CloseAd();
}

// An iframe's page: kind 0, it loaded `where` (a content path); 1, it tried to go to `where`,
// an address outside the content folder, and was sent back.
EMSCRIPTEN_KEEPALIVE void minihub_page_event(int view, int kind, const char* where) {
  if (minihub::app) minihub::app->PageEvent(view, kind, where ? where : "");
}

// The game page in view `view`'s iframe posted `text` on the page bridge (the page's script
// found the message came from that iframe's own window); the app checks what it says.
EMSCRIPTEN_KEEPALIVE void minihub_page_message(int view, const char* text) {
  if (minihub::app) minihub::app->PageMessage(view, text ? text : "");
}

// Runs the program as `minihub ARGS` would (one argument a line) and returns its transcript,
// ending with "[exit status N]" when it did not exit 0.
EMSCRIPTEN_KEEPALIVE const char* minihub_run_session(const char* args) {
  using namespace minihub;
  char* buffer = nullptr;
  size_t size = 0;
  std::FILE* out = open_memstream(&buffer, &size);
  std::istringstream noInput;
  ProgramIo io{.in = &noInput, .inIsTerminal = false, .out = out, .err = out};
  int status = 1;
  try {
    status = RunProgram(Lines(args), Environment::FromProcess(), io);
  } catch (const std::exception& e) {
    std::fprintf(out, "[error] minihub stopped: %s\n", e.what());
  }
  std::fclose(out);
  transcript.assign(buffer ? buffer : "", size);
  std::free(buffer);
  if (status != 0) transcript += "[exit status " + std::to_string(status) + "]\n";
  return transcript.c_str();
}

}  // extern "C"

int main() {
  return 0;
}
