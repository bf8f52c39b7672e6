// The desktop window: frame time of a drawn menu-like scene (painted into an image the size of
// the window, no display needed), and, with a display, the time from a new WebKit platform to
// the first finished page with the memory of the whole process tree then.
#include <gtk/gtk.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/desktop/scene_painter.h"
#include "platform/assets/asset_database.h"
#include "platform/assets/scene_file.h"
#include "platform/engine/engine.h"
#include "platform/prefs/memory_store.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_slider.h"
#include "platform/web/gtk/gtk_web_view.h"
#include "platform/web/web_view.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;

fs::path ContentDir() {
  const char* content = std::getenv("MINIHUB_CONTENT");
  return content ? fs::path(content) : fs::path(MINIHUB_SOURCE_CONTENT);
}

// A menu's worth of widgets: a coin label, a level slider, and 12 carousel items each with an
// icon, a lock, a price label and a fill indicator.
void BuildMenu(Scene& scene) {
  SceneObject& canvas = scene.CreateObject("Canvas");
  SceneObject& coins = scene.CreateObject("Coins", &canvas);
  coins.transform().localPosition = {540, 1800, 0};
  coins.AddComponent<Label>([](Label& l) {
    l.text = "12500";
    l.size = {500, 120};
  });
  SceneObject& level = scene.CreateObject("Level", &canvas);
  level.transform().localPosition = {540, 1650, 0};
  level.AddComponent<ProgressSlider>([](ProgressSlider& s) {
    s.size = {800, 40};
    s.SetValue(0.4f);
  });
  for (int i = 0; i < 12; ++i) {
    SceneObject& item = scene.CreateObject("Item" + std::to_string(i), &canvas);
    item.transform().localPosition = {static_cast<float>(140 + (i % 4) * 270),
                                      static_cast<float>(1350 - (i / 4) * 400), 0};
    item.AddComponent<Image>([](Image& image) {
      image.size = {240, 240};
      image.sprite = Engine::Current().assets().LoadSprite("sprites/item_icon.png");
    });
    SceneObject& lock = scene.CreateObject("Lock", &item);
    lock.AddComponent<Image>([](Image& image) {
      image.size = {100, 100};
      image.depth = 1;
      image.color = {1, 0.8f, 0.3f, 0.9f};
      image.sprite = Engine::Current().assets().LoadSprite("sprites/lock.png");
    });
    SceneObject& price = scene.CreateObject("Price", &item);
    price.transform().localPosition = {0, -150, 0};
    price.AddComponent<Label>([i](Label& l) {
      l.text = std::to_string(100 * (i + 1));
      l.size = {240, 60};
      l.depth = 2;
    });
    SceneObject& fill = scene.CreateObject("Fill", &item);
    fill.AddComponent<Image>([i](Image& image) {
      image.size = {240, 20};
      image.depth = 2;
      image.SetFillAmount(static_cast<float>(i) / 12);
    });
  }
}

void BM_DrawnMenuFrame(benchmark::State& state) {
  MemoryStore store;
  EngineOptions options;
  options.store = &store;
  options.contentDir = ContentDir();
  Engine engine(std::move(options));
  engine.scenes().Register("menu", BuildMenu);
  engine.scenes().LoadScene("menu");
  engine.Step(1.0 / 60);
  ScenePainter painter(engine.contentDir());
  int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  ScreenFrame frame = ScreenFrame::Fit(width, height);
  for (auto _ : state) {
    engine.Step(1.0 / 60);
    cairo_t* cr = cairo_create(surface);
    painter.Paint(cr, engine, frame);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_DrawnMenuFrame)->Arg(360)->Arg(720)->Unit(benchmark::kMicrosecond);

// The shipped economy scene (content/scenes/economy.json) as the window draws it.
void BM_DrawnEconomyFrame(benchmark::State& state) {
  MemoryStore store;
  EngineOptions options;
  options.store = &store;
  options.contentDir = ContentDir();
  Engine engine(std::move(options));
  SceneFiles::Install(engine.scenes(), engine.contentDir() / "scenes");
  engine.scenes().LoadScene("economy");
  engine.Step(1.0 / 60);
  ScenePainter painter(engine.contentDir());
  int width = static_cast<int>(state.range(0)), height = width * 16 / 9;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  ScreenFrame frame = ScreenFrame::Fit(width, height);
  for (auto _ : state) {
    engine.Step(1.0 / 60);
    cairo_t* cr = cairo_create(surface);
    painter.Paint(cr, engine, frame);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  state.counters["widgets"] = static_cast<double>(DrawOrder(engine).size());
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_DrawnEconomyFrame)->Arg(360)->Arg(720)->Unit(benchmark::kMicrosecond);

// Resident memory of this process and all its descendants (WebKit's helper processes).
double ProcessTreeMegabytes() {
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
        break;
      }
    }
  }
  return static_cast<double>(total) * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

void BM_StartToFirstFinishedPage(benchmark::State& state) {
  if ((!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) || !gtk_init_check()) {
    state.SkipWithError("needs a display (run under xvfb-run)");
    return;
  }
  fs::path content = fs::temp_directory_path() / ("minihub_bench_web_" + std::to_string(getpid()));
  fs::create_directories(content / "local_www");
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
    engine.services().Provide<WebViewPlatform>(
        std::make_shared<GtkWebViewPlatform>(GTK_OVERLAY(overlay)));
    bool finished = false;
    engine.scenes().Register("game", [&](Scene& scene) {
      WebView& web = scene.CreateObject("Web").AddComponent<WebView>();
      web.OnPageFinished.Subscribe(Delegate<void(WebView&, int, std::string)>::Bind(
          &finished, [&](WebView&, int, std::string) { finished = true; }));
      web.Load(web.AssetUrl("local_www/index.html"));
      web.Show(false, WebViewEdge::None, 0.4f);
    });
    engine.scenes().LoadScene("game");
    while (!finished) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      engine.Step(1.0 / 60);
    }
    state.PauseTiming();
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
