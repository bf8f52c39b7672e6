// DesktopWindow: the app in a GTK 4 window on a Linux desktop, over the same engine.
//
//   if (!DesktopWindow::InitGtk()) ... no display
//   DesktopWindow window(contentDir);
//   window.Attach(engine);              // each new app process, before its first scene loads
//   engine.Step(1.0 / 60); window.AfterFrame();     // a caller that runs its own frames
//   window.RunUntilClosed([&] { engine.Step(1.0 / 60); return true; });   // or the window's
//   window.SaveScreenshot("menu.png", error);
//
// The window holds a portrait phone screen (resizable; the 1080 x 1920 screen is scaled to fit,
// keeping its shape, letterboxed). Each frame it paints the scene's active widgets
// (ScenePainter); the scene's web views and the ad overlay sit above it, inside the screen. The
// mouse acts as one finger: a press and release at a point, a tap when it did not move, and a drag
// scrolls the carousel, which centres its nearest item on release. Sounds play through GStreamer. A
// shown interstitial or rewarded video of the simulated ad network covers the screen for 5 s of
// real time with a countdown and a close button: the countdown's end earns the reward, closing
// early does not ("Reward in 3" says what is lost). GTK thread only: it is the frame thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/desktop/scene_painter.h"
#include "platform/engine/math.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;
typedef struct _GtkGestureDrag GtkGestureDrag;

namespace minihub {

class Engine;
class GtkWebViewPlatform;
class GstAudioOutput;

class DesktopWindow {
 public:
  // Opens GTK's display; false when there is none.
  static bool InitGtk();
  // The open window (null when none), for the screenshot command.
  static DesktopWindow* Current();

  // `webDataDir`: where the web games keep their storage (empty: nowhere, gone at exit).
  explicit DesktopWindow(std::filesystem::path contentDir, int width = 360, int height = 640,
                         const std::filesystem::path& webDataDir = {});
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  void Attach(Engine& engine);
  void AfterFrame();
  // Steps frames on the window's frame clock until the window closes or frame() says stop.
  void RunUntilClosed(const std::function<bool()>& frame);
  bool closed() const { return closed_; }

  // Asks for a new window size and lets the window take it (briefly running GTK's events).
  void Resize(int width, int height);

  // A PNG of the window as the window itself renders it, web content included.
  bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

  // The mouse, in window pixels (the window's gestures call these).
  void PointerDown(Vector2 pixel);
  void PointerMoved(Vector2 pixel);
  void PointerUp(Vector2 pixel);
  // The phone's back key (Escape): the phone's back button, which a shown ad takes first.
  void BackKey();

  // The ad overlay: up while the simulated network shows an ad.
  static constexpr double kAdSeconds = 5;
  bool adShown() const;
  int adSecondsLeft() const { return adSecondsLeft_; }
  void CloseAd();  // the overlay's close button
  // The clock, in seconds, that times a shown ad (default: the monotonic clock); for tests.
  void SetRealClock(std::function<double()> seconds) { realClock_ = std::move(seconds); }

  // Where the phone's screen is, in the canvas's pixels (the canvas is the phone's screen).
  ScreenFrame frame() const;
  ScenePainter& painter() { return painter_; }
  // The phone screen's rectangle in window pixels: x, y, width, height.
  std::array<int, 4> phoneArea() const;
  GtkWidget* window() const { return window_; }

 private:
  static void Draw(GtkWidget* area, struct _cairo* cr, int width, int height, void* self);
  static void OnDragBegin(GtkGestureDrag*, double x, double y, void* self);
  static void OnDragUpdate(GtkGestureDrag* gesture, double dx, double dy, void* self);
  static void OnDragEnd(GtkGestureDrag* gesture, double dx, double dy, void* self);
  static int OnCloseRequest(GtkWindow*, void* self);
  void BuildAdOverlay();
  // Runs at most kEventsPerFrame of GTK's pending events.
  void RunPendingEvents();
  static constexpr int kEventsPerFrame = 64;
  void UpdateAdOverlay();

  std::filesystem::path contentDir_;
  ScenePainter painter_;
  std::shared_ptr<GtkWebViewPlatform> webViews_;
  std::shared_ptr<GstAudioOutput> audio_;
  Engine* engine_ = nullptr;
  GtkWidget* window_ = nullptr;
  GtkWidget* overlay_ = nullptr;
  GtkWidget* canvas_ = nullptr;
  bool closed_ = false;
  GtkWidget* adLayer_ = nullptr;
  GtkWidget* adCountdown_ = nullptr;
  int adSecondsLeft_ = 0;
  double adShownAt_ = -1;    // the shown ad's own time stamp, to tell a new ad
  double adShownSince_ = 0;  // when the overlay showed it, on realClock_
  std::function<double()> realClock_;

  int finger_ = 0;
  bool down_ = false;
  bool dragging_ = false;
  Vector2 downAt_, lastAt_;
};

}  // namespace minihub
