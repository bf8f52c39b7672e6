/*
 * Hosts the engine's scene in a GTK window: a canvas at the bottom of one overlay, web views above
 * it and the simulated ad's layer on top. InitGtk comes first, then the constructor builds the
 * widgets, and Attach ties the window to an engine and provides its web, audio and ad services.
 * After that either RunUntilClosed drives the frames from GTK's frame clock, or a caller steps the
 * engine itself and calls AfterFrame each time. Mouse input goes through the same ScreenFrame
 * mapping as the painting, so a press lands on what is drawn there.
 */
#include "app/desktop/desktop_window.h"

#include <gtk/gtk.h>

#include <cmath>

#include "app/desktop/gst_audio_output.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/media/audio_mixer.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/ui/center_on_child.h"
#include "platform/ui/input.h"
#include "platform/web/back_button.h"
#include "platform/web/gtk/gtk_web_view.h"

namespace minihub {

namespace {

// Set at the end of the constructor. The destructor clears it only when it still points to that
// same window, so an older window going away does not hide a newer one.
DesktopWindow* current = nullptr;
// A press that moves less than this (in pixels) before its release is a tap.
constexpr float kTapSlop = 8;

// Returns the first carousel found in root order, or null when the loaded scenes have none. With
// several carousels, just that one answers a drag.
CenterOnChild* FindCarousel(Engine& engine) {
  for (SceneObject* root : engine.scenes().AllRoots())
    if (auto* carousel = root->GetComponentInChildren<CenterOnChild>()) return carousel;
  return nullptr;
}

// The drag gesture's points are offsets from where it began.
Vector2 DragPoint(GtkGestureDrag* gesture, double dx, double dy) {
  // The zeros stand if the gesture has no start point. A drag begun at (100, 200) with an offset
  // of (5, -3) gives (105, 197).
  double x = 0, y = 0;
  gtk_gesture_drag_get_start_point(gesture, &x, &y);
  return {static_cast<float>(x + dx), static_cast<float>(y + dy)};
}

}  // namespace

// GTK calls plain functions, so this and the handlers below are static and get the window back
// from the user data passed at connection time.
void DesktopWindow::OnDragBegin(GtkGestureDrag*, double x, double y, void* self) {
  static_cast<DesktopWindow*>(self)->PointerDown({static_cast<float>(x), static_cast<float>(y)});
}

void DesktopWindow::OnDragUpdate(GtkGestureDrag* gesture, double dx, double dy, void* self) {
  static_cast<DesktopWindow*>(self)->PointerMoved(DragPoint(gesture, dx, dy));
}

void DesktopWindow::OnDragEnd(GtkGestureDrag* gesture, double dx, double dy, void* self) {
  static_cast<DesktopWindow*>(self)->PointerUp(DragPoint(gesture, dx, dy));
}

// FALSE lets GTK go on and destroy the window. The flag tells the other methods that the widgets
// are gone, so AfterFrame does nothing and the destructor does not destroy the window a second
// time.
int DesktopWindow::OnCloseRequest(GtkWindow*, void* self) {
  static_cast<DesktopWindow*>(self)->closed_ = true;
  return FALSE;
}

bool DesktopWindow::InitGtk() {
  // Without a session bus GTK's accessibility bridge cannot start and warns on every run; the
  // app has no use for it there.
  if (!g_getenv("DBUS_SESSION_BUS_ADDRESS")) {
    // Must happen before GTK is initialised, which is when it reads its environment. The last
    // argument, FALSE, keeps a value the user has already set.
    g_setenv("GTK_A11Y", "none", FALSE);
    g_setenv("NO_AT_BRIDGE", "1", FALSE);
    g_setenv("WEBKIT_A11Y_BUS_ADDRESS", "", FALSE);  // the web pages' processes, likewise
  }
  // Returns false when no display can be opened, where gtk_init would end the process.
  return gtk_init_check();
}

DesktopWindow* DesktopWindow::Current() {
  return current;
}

// The painter is built from the member contentDir_, since the parameter has been moved from by
// then; this needs contentDir_ to be declared before painter_. The window is presented only once
// all its layers exist.
DesktopWindow::DesktopWindow(std::filesystem::path contentDir, int width, int height,
                             const std::filesystem::path& webDataDir)
    : contentDir_(std::move(contentDir)), painter_(contentDir_) {
  window_ = gtk_window_new();
  // GTK owns its top-level windows and drops them on close. This extra reference keeps window_ a
  // valid pointer until the destructor releases it.
  g_object_ref_sink(window_);
  gtk_window_set_title(GTK_WINDOW(window_), "minihub");
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
  // The phone's screen fills the window, whatever its shape (see FillScreen): the canvas, the
  // web views and the ad overlay all sit in one overlay.
  gtk_widget_add_css_class(window_, "minihub-window");
  overlay_ = gtk_overlay_new();
  // Clips whatever the overlay's children draw beyond its edges.
  gtk_widget_set_overflow(overlay_, GTK_OVERFLOW_HIDDEN);
  canvas_ = gtk_drawing_area_new();
  gtk_widget_set_hexpand(canvas_, TRUE);
  gtk_widget_set_vexpand(canvas_, TRUE);
  // The lambda only adapts the signature to Draw. GTK calls it while it renders, so a change in
  // the scene shows after a queued redraw, not at once.
  gtk_drawing_area_set_draw_func(
      GTK_DRAWING_AREA(canvas_),
      [](GtkDrawingArea* area, cairo_t* cr, int w, int h, gpointer self) {
        Draw(GTK_WIDGET(area), cr, w, h, self);
      },
      this, nullptr);
  gtk_overlay_set_child(GTK_OVERLAY(overlay_), canvas_);
  gtk_widget_add_css_class(overlay_, "minihub-window");
  gtk_widget_set_hexpand(overlay_, TRUE);
  gtk_widget_set_vexpand(overlay_, TRUE);
  gtk_window_set_child(GTK_WINDOW(window_), overlay_);

  GtkGesture* drag = gtk_gesture_drag_new();
  g_signal_connect(drag, "drag-begin", G_CALLBACK(OnDragBegin), this);
  g_signal_connect(drag, "drag-update", G_CALLBACK(OnDragUpdate), this);
  g_signal_connect(drag, "drag-end", G_CALLBACK(OnDragEnd), this);
  // The gesture sits on the canvas alone, so presses on a web view or on the ad layer, which are
  // siblings above it, do not reach the scene. The canvas takes ownership of the gesture.
  gtk_widget_add_controller(canvas_, GTK_EVENT_CONTROLLER(drag));
  g_signal_connect(window_, "close-request", G_CALLBACK(OnCloseRequest), this);
  // Escape is the phone's back button; caught before a focused web view sees it.
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed",
                   G_CALLBACK(+[](GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                                  gpointer self) -> gboolean {
                     auto* window = static_cast<DesktopWindow*>(self);
                     // Other keys, and Escape before Attach, go on to the focused widget.
                     if (keyval != GDK_KEY_Escape || window->engine_ == nullptr) return FALSE;
                     window->BackKey();
                     return TRUE;
                   }),
                   this);
  gtk_widget_add_controller(window_, keys);
  webViews_ = std::make_shared<GtkWebViewPlatform>(GTK_OVERLAY(overlay_), webDataDir);
  // Needs window_ for its display and overlay_ as its parent, so both exist by now.
  BuildAdOverlay();
  gtk_window_present(GTK_WINDOW(window_));
  current = this;
}

// This window's shares in the web and audio services go first, while the widgets are still there.
// The signal handlers are disconnected next, so that closing cannot call into a half-destroyed
// object, and the last event run lets GTK finish the closing.
DesktopWindow::~DesktopWindow() {
  if (current == this) current = nullptr;
  webViews_.reset();
  audio_.reset();
  g_signal_handlers_disconnect_by_data(window_, this);
  if (!closed_) gtk_window_destroy(GTK_WINDOW(window_));
  g_object_unref(window_);
  RunPendingEvents();
}

// May be called again for another engine: the audio output is made once and reused, and an
// unfinished press is forgotten, since its finger number belongs to the previous engine. The
// engine is not owned.
void DesktopWindow::Attach(Engine& engine) {
  engine_ = &engine;
  engine.services().Provide<WebViewPlatform>(webViews_);
  if (!audio_) audio_ = std::make_shared<GstAudioOutput>(contentDir_);
  AudioMixer::Current().SetOutput(audio_);
  down_ = dragging_ = false;
  // The simulation is the default ad SDK; in the window the viewer ends its ads.
  if (!engine.services().Get<AdMediationSdk>()) SimulatedAdNetwork::Install(engine);
  // Null when another ad SDK was provided; the window then leaves its ads alone.
  if (auto* ads = engine.services().Get<SimulatedAdNetwork>()) ads->SetViewer(true);
  UpdateAdOverlay();
}

// Builds the layer once and hides it; UpdateAdOverlay shows it and writes the countdown. It fills
// the whole overlay, so while it is visible it also takes the clicks meant for the scene.
void DesktopWindow::BuildAdOverlay() {
  adLayer_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 24);
  gtk_widget_add_css_class(adLayer_, "minihub-ad");
  gtk_widget_set_halign(adLayer_, GTK_ALIGN_FILL);
  gtk_widget_set_valign(adLayer_, GTK_ALIGN_FILL);
  // The top row: the "Ad" mark that every ad carries, and the close button.
  GtkWidget* top = gtk_center_box_new();
  gtk_widget_set_margin_top(top, 12);
  gtk_widget_set_margin_start(top, 16);
  gtk_widget_set_margin_end(top, 12);
  GtkWidget* mark = gtk_label_new("Ad");
  gtk_widget_add_css_class(mark, "minihub-ad-mark");
  gtk_widget_set_valign(mark, GTK_ALIGN_CENTER);
  GtkWidget* close = gtk_button_new_with_label("Close");
  gtk_widget_add_css_class(close, "minihub-ad-close");
  // The swapped form passes the window as the first argument, which is why the handler can take it
  // directly.
  g_signal_connect_swapped(close, "clicked",
                           G_CALLBACK(+[](DesktopWindow* self) { self->CloseAd(); }), this);
  gtk_center_box_set_start_widget(GTK_CENTER_BOX(top), mark);
  gtk_center_box_set_end_widget(GTK_CENTER_BOX(top), close);
  GtkWidget* title = gtk_label_new("Test ad");
  gtk_widget_add_css_class(title, "title-1");
  gtk_widget_set_vexpand(title, TRUE);
  gtk_widget_set_valign(title, GTK_ALIGN_END);
  GtkWidget* note = gtk_label_new("A simulated ad");
  gtk_widget_add_css_class(note, "minihub-ad-note");
  adCountdown_ = gtk_label_new("");
  gtk_widget_add_css_class(adCountdown_, "minihub-ad-countdown");
  // The title and the countdown both expand, the title aligned to its lower end and the countdown
  // to its upper one, so the texts gather around the middle with the spare height above and below.
  gtk_widget_set_vexpand(adCountdown_, TRUE);
  gtk_widget_set_valign(adCountdown_, GTK_ALIGN_START);
  gtk_widget_set_halign(adCountdown_, GTK_ALIGN_CENTER);
  gtk_box_append(GTK_BOX(adLayer_), top);
  gtk_box_append(GTK_BOX(adLayer_), title);
  gtk_box_append(GTK_BOX(adLayer_), note);
  gtk_box_append(GTK_BOX(adLayer_), adCountdown_);

  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css,
                                  ".minihub-window { background: #17122a; }"
                                  ".minihub-ad { background: linear-gradient(#3b2bd6, #1f8ef0); }"
                                  ".minihub-ad label { color: #ffffff; font-weight: bold; }"
                                  ".minihub-ad .title-1 { font-size: 48px; }"
                                  ".minihub-ad label.minihub-ad-mark { color: #29194f; "
                                  "  background: #ffcc33; border-radius: 6px; padding: 2px 8px; }"
                                  ".minihub-ad label.minihub-ad-note { color: #dce8ff; "
                                  "  font-weight: normal; }"
                                  ".minihub-ad label.minihub-ad-countdown { font-size: 20px; "
                                  "  color: #fff27a; background: rgba(255, 255, 255, 0.15); "
                                  "  border-radius: 999px; padding: 6px 20px; }"
                                  ".minihub-ad button.minihub-ad-close {"
                                  "  background: #ff8a1f; border-radius: 999px; border: 3px solid "
                                  "#a34a05; padding: 4px 18px; box-shadow: none; }"
                                  ".minihub-ad button.minihub-ad-close label { color: #ffffff; }",
                                  -1);
  // The style applies to the whole display rather than to this window, hence the prefixed class
  // names in the rules.
  gtk_style_context_add_provider_for_display(gtk_widget_get_display(window_),
                                             GTK_STYLE_PROVIDER(css),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), adLayer_);
  gtk_widget_set_visible(adLayer_, FALSE);
}

bool DesktopWindow::adShown() const {
  return gtk_widget_get_visible(adLayer_);
}

// engine_ is only compared with the current engine, and the current one is what gets used, so a
// pointer to an engine that has since been replaced is not followed. The ad ends as Closed, so
// even a rewarded one earns nothing here.
void DesktopWindow::CloseAd() {
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || engine != engine_) return;
  if (auto* ads = engine->services().Get<SimulatedAdNetwork>()) ads->EndShownAd(AdEnding::Closed);
  UpdateAdOverlay();
}

void DesktopWindow::BackKey() {
  // A shown ad takes the press (the button closes it; the scene beneath never hears of it).
  if (engine_) BackButton::Of(*engine_).Press();
}

// Brings the layer in line with the ad network: starts a countdown for a new ad, writes the
// seconds left, ends the ad when its time is up and hides the layer when none is shown. It runs
// after every frame and can be repeated freely.
void DesktopWindow::UpdateAdOverlay() {
  Engine* engine = Engine::CurrentOrNull();
  SimulatedAdNetwork* ads =
      engine && engine == engine_ ? engine->services().Get<SimulatedAdNetwork>() : nullptr;
  if (ads && ads->showing()) {
    const ShownAd& shown = *ads->showing();
    // The ad lasts its seconds of real time, however fast the window draws its frames.
    const double now =
        realClock_ ? realClock_() : static_cast<double>(g_get_monotonic_time()) / 1e6;
    // shownAt tells one ad from the next, so a second ad that follows while the layer is still
    // visible starts its own full countdown.
    if (!adShown() || adShownAt_ != shown.shownAt) {
      adShownAt_ = shown.shownAt;
      adShownSince_ = now;
    }
    // With 5 seconds in all and 3.5 gone, 1.5 are left and the label says 2. Rounding up means the
    // label never shows 0 while the ad is still running.
    double left = kAdSeconds - (now - adShownSince_);
    if (left <= 0) {
      // Watched to the end: a rewarded video earns its reward.
      ads->EndShownAd(shown.format == AdFormat::Rewarded ? AdEnding::Rewarded : AdEnding::Closed);
    } else {
      adSecondsLeft_ = static_cast<int>(std::ceil(left));
      std::string text = (shown.format == AdFormat::Rewarded ? "Reward in " : "Closes in ") +
                         IntText(adSecondsLeft_);
      gtk_label_set_text(GTK_LABEL(adCountdown_), text.c_str());
      if (!adShown()) {
        // Above the web views, which join the overlay as they are created.
        gtk_widget_insert_before(adLayer_, overlay_, nullptr);
        gtk_widget_set_visible(adLayer_, TRUE);
      }
      // Leaves before the lines below, which hide the layer. An ad that has just run out does
      // reach them, so it disappears in the same call.
      return;
    }
  }
  adSecondsLeft_ = 0;
  gtk_widget_set_visible(adLayer_, FALSE);
}

// Draws nothing when the attached engine is not the current one, so only the window's background
// shows for that moment.
void DesktopWindow::Draw(GtkWidget*, cairo_t* cr, int width, int height, void* data) {
  auto* self = static_cast<DesktopWindow*>(data);
  Engine* engine = Engine::CurrentOrNull();
  if (!engine || engine != self->engine_) return;
  const ScreenFrame frame = ScreenFrame::Fit(width, height);
  // Stored before painting, so the engine's screen space matches the size being drawn, also right
  // after a resize.
  ScreenSpace::Of(*engine) = ScreenSpace::Of(frame, width, height);
  self->painter_.Paint(cr, *engine, frame);
}

// Worked out afresh from the canvas size on each call, so it follows a resize. Before the first
// layout the canvas is 0 x 0 and the scale is 0.
ScreenFrame DesktopWindow::frame() const {
  return ScreenFrame::Fit(gtk_widget_get_width(canvas_), gtk_widget_get_height(canvas_));
}

// Does not block: the loop ends as soon as no event is ready.
void DesktopWindow::RunPendingEvents() {
  // Bounded: an animated page keeps the main context busy for ever and would starve the frames.
  for (int i = 0; i < kEventsPerFrame && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

// The overlay's place within the window, as x, y, width and height, with fractions cut off. All
// zeros when GTK cannot relate the two widgets.
std::array<int, 4> DesktopWindow::phoneArea() const {
  graphene_rect_t bounds;
  if (!gtk_widget_compute_bounds(overlay_, window_, &bounds)) return {0, 0, 0, 0};
  return {static_cast<int>(bounds.origin.x), static_cast<int>(bounds.origin.y),
          static_cast<int>(bounds.size.width), static_cast<int>(bounds.size.height)};
}

// For callers that step the engine themselves. The overlay is updated and the redraw queued before
// the events run, so both can take effect in this call. After a close the widgets must not be
// touched.
void DesktopWindow::AfterFrame() {
  if (closed_) return;
  UpdateAdOverlay();
  gtk_widget_queue_draw(canvas_);
  RunPendingEvents();
}

// Calls frame once per tick of the canvas's frame clock and returns when it answers false or the
// user closes the window. The loop sleeps between events, so the pace is set by the display.
void DesktopWindow::RunUntilClosed(const std::function<bool()>& frame) {
  struct Loop {
    DesktopWindow* self;
    const std::function<bool()>* frame;
    bool stop = false;
  } loop{this, &frame};
  guint tick = gtk_widget_add_tick_callback(
      canvas_,
      [](GtkWidget* widget, GdkFrameClock*, gpointer data) -> gboolean {
        auto* l = static_cast<Loop*>(data);
        if (!(*l->frame)()) l->stop = true;
        l->self->UpdateAdOverlay();
        gtk_widget_queue_draw(widget);
        // Goes on even after a stop; the callback is removed by its number in one place below.
        return G_SOURCE_CONTINUE;
      },
      &loop, nullptr);
  while (!closed_ && !loop.stop) g_main_context_iteration(nullptr, TRUE);
  // The callback points to loop on this stack, so it must not outlive the call. After a close the
  // canvas has been torn down together with its callbacks.
  if (!closed_) gtk_widget_remove_tick_callback(canvas_, tick);
}

// Starts a press that may still become a tap or a drag; PointerMoved decides by distance. Nothing
// happens before an engine is attached.
void DesktopWindow::PointerDown(Vector2 pixel) {
  if (!engine_) return;
  down_ = true;
  dragging_ = false;
  downAt_ = lastAt_ = pixel;
  finger_ = Input::Of(*engine_).PressAt(frame().ToScreen(pixel));
}

void DesktopWindow::PointerMoved(Vector2 pixel) {
  if (!engine_ || !down_) return;
  // From (100, 100) a move to (105, 105) is about 7.1 pixels and is ignored, while (106, 106) is
  // about 8.5 and starts the drag. Once it has started, small moves count too, even back near the
  // start.
  if (!dragging_ && std::hypot(pixel.x - downAt_.x, pixel.y - downAt_.y) < kTapSlop) return;
  dragging_ = true;
  ScreenFrame f = frame();
  // lastAt_ is still the press point at the first step of a drag, so the distance within the slop
  // is not lost. At a scale of 1/3, 40 pixels to the right make 120 units, and a move down gives a
  // negative y.
  Vector2 from = f.ToScreen(lastAt_), to = f.ToScreen(pixel);
  lastAt_ = pixel;
  Engine* engine = engine_;
  // Posted to the engine rather than run inside the GTK event. The delta is copied, and the
  // carousel is looked up when the work runs, because the scene may have changed by then.
  engine->Post([engine, delta = Vector2{to.x - from.x, to.y - from.y}] {
    if (CenterOnChild* carousel = FindCarousel(*engine)) carousel->Drag(delta);
  });
}

// Lifts the finger in both cases, then either taps at the release point or lets the carousel
// settle after a drag. Without a matching PointerDown it does nothing.
void DesktopWindow::PointerUp(Vector2 pixel) {
  if (!engine_ || !down_) return;
  down_ = false;
  Input& input = Input::Of(*engine_);
  input.Release(finger_);
  if (!dragging_) {
    input.TapAt(frame().ToScreen(pixel));
    return;
  }
  Engine* engine = engine_;
  engine->Post([engine] {
    if (CenterOnChild* carousel = FindCarousel(*engine)) carousel->Recenter();
  });
}

// The new size is only a request that GTK carries out later, so this polls for up to 200 rounds of
// 5 ms, about a second. If the size is never reached it goes on without an error.
void DesktopWindow::Resize(int width, int height) {
  gtk_window_set_default_size(GTK_WINDOW(window_), width, height);
  for (int i = 0; i < 200; ++i) {
    RunPendingEvents();
    if (gtk_widget_get_width(window_) == width && gtk_widget_get_height(window_) == height) break;
    g_usleep(5 * 1000);
  }
  gtk_widget_queue_draw(canvas_);
  RunPendingEvents();
}

// Draws the window's content again into a texture and writes that as a PNG. The title bar is not
// part of the picture, since the child widget is captured and not the window. On failure it
// returns false with the reason in error.
bool DesktopWindow::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
  GtkWidget* content = gtk_window_get_child(GTK_WINDOW(window_));
  int width = gtk_widget_get_width(content), height = gtk_widget_get_height(content);
  if (width <= 0 || height <= 0) {
    error = "the window is not shown";
    return false;
  }
  GdkPaintable* paintable = gtk_widget_paintable_new(content);
  GskRenderNode* node = nullptr;
  // A window that has not drawn its first frame yet gives nothing: let it draw.
  for (int attempt = 0; attempt < 100 && !node; ++attempt) {
    // The first attempt does not wait. Each later one queues a redraw and pauses 10 ms, so the
    // loop gives up after about a second.
    if (attempt > 0) {
      gtk_widget_queue_draw(canvas_);
      RunPendingEvents();
      g_usleep(10 * 1000);
    }
    GtkSnapshot* snapshot = gtk_snapshot_new();
    gdk_paintable_snapshot(paintable, snapshot, width, height);
    // Consumes the snapshot, and gives null when nothing was recorded in it.
    node = gtk_snapshot_free_to_node(snapshot);
  }
  g_object_unref(paintable);
  if (!node) {
    error = "the window drew nothing";
    return false;
  }
  GskRenderer* renderer = gtk_native_get_renderer(GTK_NATIVE(window_));
  graphene_rect_t bounds;  // not GRAPHENE_RECT_INIT: a compound literal is not C++
  // Fixes the picture to the content's own size from its top left corner, whatever the drawn nodes
  // cover, so a 360 x 640 window gives a 360 x 640 file.
  graphene_rect_init(&bounds, 0, 0, static_cast<float>(width), static_cast<float>(height));
  GdkTexture* texture = gsk_renderer_render_texture(renderer, node, &bounds);
  gsk_render_node_unref(node);
  // A texture that could not be rendered and a file that could not be written both end here and
  // share one message.
  bool saved = texture && gdk_texture_save_to_png(texture, file.c_str());
  if (texture) g_object_unref(texture);
  if (!saved) error = "cannot write " + file.string();
  return saved;
}

}  // namespace minihub
