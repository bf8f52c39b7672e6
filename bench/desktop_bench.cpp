// The desktop window: the drawn frame of every shipped scene at 720x1280 and 1080x1920 (no
// display needed), and, with a display, the time from a new WebKit platform to the first
// finished page with the memory of the whole process tree then.
#include <gtk/gtk.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/desktop/desktop_window.h"
#include "app/desktop/scene_painter.h"
#include "platform/assets/asset_database.h"
#include "platform/engine/delegate.h"
#include "platform/engine/engine.h"
#include "platform/prefs/memory_store.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/web/gtk/gtk_web_view.h"
#include "platform/web/web_view.h"

#include "shipped_scenes.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;

// A frame of a shipped scene as the window draws it (the scene stepped, then painted into an
// image the size of the window), with the services the window gives the app process.
void BM_DrawnFrame(benchmark::State& state, const std::string& scene, int width) {
  bench::SceneRun run(scene, [](Engine& engine) {
    if (!engine.services().Get<AdMediationSdk>()) SimulatedAdNetwork::Install(engine);
  });
  if (!run.ok()) {
    state.SkipWithError("the scene did not start");
    return;
  }
  ScenePainter painter(run.engine().contentDir());
  const int height = width * 16 / 9;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  const ScreenFrame frame = ScreenFrame::Fit(width, height);
  for (auto _ : state) {
    run.runner().RunFrames(1);
    cairo_t* cr = cairo_create(surface);
    painter.Paint(cr, run.engine(), frame);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  state.counters["widgets"] = static_cast<double>(DrawOrder(run.engine()).size());
  cairo_surface_destroy(surface);
}

const bool registered = [] {
  for (const std::string& scene : bench::ShippedScenes())
    for (int width : {720, 1080})
      benchmark::RegisterBenchmark(("BM_DrawnFrame/" + scene + "/" + std::to_string(width)).c_str(),
                                   BM_DrawnFrame, scene, width)
          ->Unit(benchmark::kMillisecond);
  return true;
}();

// The window at 720 x 1280 with a game page (the running hop game) shown over a shipped scene:
// frames per second on GTK's frame clock, the scene stepped and painted in each as the window
// does. The aim is the display's 60.
void BM_WindowFramesOverPage(benchmark::State& state, const std::string& scene) {
  if ((!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) || !DesktopWindow::InitGtk()) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  DesktopWindow window(bench::ContentDir(), 720, 1280);
  bench::SceneRun run(scene, [&window](Engine& engine) { window.Attach(engine); });
  if (!run.ok()) {
    state.SkipWithError("the scene did not start");
    return;
  }
  bool finished = false;
  WebView& web = run.engine().scenes().current().CreateObject("Page").AddComponent<WebView>();
  web.OnPageFinished.Subscribe(Delegate<void(WebView&, int, std::string)>::Bind(
      &finished, [&](WebView&, int, std::string) { finished = true; }));
  web.Load(web.AssetUrl("GameItem2/index.html"));
  web.Show(false, WebViewEdge::None, 0.4f);
  const auto loading = std::chrono::steady_clock::now();
  window.RunUntilClosed([&] {
    run.runner().RunRealtimeFrame();
    return !finished && std::chrono::steady_clock::now() - loading < std::chrono::seconds(20);
  });
  if (!finished) {
    state.SkipWithError("the page did not finish loading");
    return;
  }
  window.RunUntilClosed([&, frames = 0]() mutable {  // the page's first frames settle
    run.runner().RunRealtimeFrame();
    return ++frames < 30;
  });
  constexpr double kSeconds = 3;
  int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    window.RunUntilClosed([&] {
      run.runner().RunRealtimeFrame();
      ++frames;
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      return seconds < kSeconds;
    });
  }
  state.counters["fps"] = static_cast<double>(frames) / seconds;
}

const bool registeredWindow = [] {
  for (const std::string& scene : bench::ShippedScenes())
    benchmark::RegisterBenchmark(("BM_WindowFramesOverPage/" + scene).c_str(),
                                 BM_WindowFramesOverPage, scene)
        ->Iterations(1)
        ->UseRealTime()
        ->Unit(benchmark::kSecond);
  return true;
}();

bool IsWebKitProcess(int pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name.rfind("WebKit", 0) == 0;
}

// Resident memory of this process and all its descendants (WebKit's helper processes).
double ProcessTreeMegabytes(int* webkitProcesses = nullptr) {
  std::map<int, int> parentOf;
  std::map<int, long> rssPages;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      int pid = std::atoi(entry->d_name);
      if (pid <= 0) continue;
      std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
      std::string text((std::istreambuf_iterator<char>(stat)), {});
      size_t close = text.rfind(')');
      if (close == std::string::npos) continue;
      std::istringstream fields(text.substr(close + 2));
      std::string value;
      int ppid = 0;
      long rss = 0;
      for (int field = 3; fields >> value; ++field) {
        if (field == 4) ppid = std::atoi(value.c_str());
        if (field == 24) rss = std::atol(value.c_str());
      }
      parentOf[pid] = ppid;
      rssPages[pid] = rss;
    }
    closedir(proc);
  }
  long total = 0;
  for (const auto& [pid, pages] : rssPages) {
    for (int p = pid; p > 1; p = parentOf.count(p) ? parentOf[p] : 0) {
      if (p == getpid()) {
        total += pages;
        if (webkitProcesses && pid != getpid() && IsWebKitProcess(pid)) ++*webkitProcesses;
        break;
      }
    }
  }
  return static_cast<double>(total) * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// The window on the menu, no page shown yet: the memory of the whole process tree once the
// menu has run for 2 s (WebKit's processes should not be there).
// The window's process tree (the program and the WebKit processes it started), `seconds` into
// a scene: the menu shows no page; the game scene plays the default web game.
void WindowSceneMemory(benchmark::State& state, const char* scene, int seconds) {
  if ((!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) || !DesktopWindow::InitGtk()) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  double megabytes = 0;
  int webkitProcesses = 0;
  for (auto _ : state) {
    DesktopWindow window(bench::ContentDir(), 720, 1280);
    bench::SceneRun run(scene, [&window](Engine& engine) { window.Attach(engine); });
    const auto start = std::chrono::steady_clock::now();
    window.RunUntilClosed([&] {
      run.runner().RunRealtimeFrame();
      return std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds);
    });
    megabytes = ProcessTreeMegabytes(&webkitProcesses);
  }
  state.counters["process_tree_MB"] = megabytes;
  state.counters["webkit_processes"] = webkitProcesses;
}

void BM_WindowMenuMemory(benchmark::State& state) {
  WindowSceneMemory(state, "menu", 2);
}
BENCHMARK(BM_WindowMenuMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_WindowGameMemory(benchmark::State& state) {
  WindowSceneMemory(state, "game", 4);
}
BENCHMARK(BM_WindowGameMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartToFirstFinishedPage(benchmark::State& state) {
  // GTK is initialised only if a display variable is set, and a display that cannot be opened also
  // skips the benchmark.
  if ((!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) || !gtk_init_check()) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  // The process id in the name keeps runs going on at the same time out of each other's folder.
  fs::path content = fs::temp_directory_path() / ("minihub_bench_web_" + std::to_string(getpid()));
  fs::create_directories(content / "local_www");
  // The stream is a temporary, so the file is closed and complete at the end of this statement,
  // before any page load.
  std::ofstream(content / "local_www" / "index.html")
      << "<html><body style=\"background:#000\"><h1>game</h1></body></html>";
  double megabytes = 0;
  for (auto _ : state) {
    MemoryStore store;
    EngineOptions options;
    options.store = &store;
    options.contentDir = content;
    Engine engine(std::move(options));
    GtkWidget* window = gtk_window_new();
    GtkWidget* overlay = gtk_overlay_new();
    gtk_window_set_child(GTK_WINDOW(window), overlay);
    gtk_window_present(GTK_WINDOW(window));
    // Provided before the scene loads, so the platform is already registered when the builder
    // creates its WebView.
    engine.services().Provide<WebViewPlatform>(
        std::make_shared<GtkWebViewPlatform>(GTK_OVERLAY(overlay)));
    bool finished = false;
    engine.scenes().Register("game", [&](Scene& scene) {
      WebView& web = scene.CreateObject("Web").AddComponent<WebView>();
      // Subscribed before Load, so the finish report cannot come before there is a listener.
      web.OnPageFinished.Subscribe(Delegate<void(WebView&, int, std::string)>::Bind(
          &finished, [&](WebView&, int, std::string) { finished = true; }));
      web.Load(web.AssetUrl("local_www/index.html"));
      web.Show(false, WebViewEdge::None, 0.4f);
    });
    engine.scenes().LoadScene("game");
    // No GTK main loop runs here, so this loop drives both sides: it handles the GLib events that
    // are ready, without blocking, then steps the engine, until the page reports that it has
    // finished.
    while (!finished) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      engine.Step(1.0 / 60);
    }
    state.PauseTiming();
    // Read while the window is still open, so the web view's helper processes are in the sum, and
    // off the clock, since it scans all of /proc. The counter keeps the last iteration's value.
    megabytes = ProcessTreeMegabytes();
    gtk_window_destroy(GTK_WINDOW(window));
    state.ResumeTiming();
  }
  state.counters["process_tree_MB"] = megabytes;
  fs::remove_all(content);
}
BENCHMARK(BM_StartToFirstFinishedPage)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace minihub
