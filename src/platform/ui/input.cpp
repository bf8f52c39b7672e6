/*
 * Turns taps and presses into OnClick and OnPress calls on scene objects, and offers the same
 * actions as session commands. Public calls post a closure to the engine; when it runs, it asks
 * the screen overlay first, then finds the topmost widget at the point, then notifies that
 * object's components. fingers_ holds the fingers that are down: FingerDown adds to it, Release
 * and ReleaseAll take away, and IsPointerOverUI reads it. Targets are held as Ref while queued,
 * since an object may be gone by delivery.
 */
#include "platform/ui/input.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/session/session_commands.h"
#include "platform/ui/button.h"
#include "platform/ui/modal_backdrop.h"
#include "platform/ui/widget.h"

namespace minihub {

namespace {

// The topmost widget found so far and its modal layer (see ModalBackdrop).
struct Top {
  Widget* widget = nullptr;
  int layer = 0;
};

// Keeps the topmost widget that holds point, walking the hierarchy in drawing order (roots in
// order, depth first) with each object's world position and modal layer passed down instead of
// recomputed.
void FindTop(const SceneObject& object, Vector3 parentAt, int parentLayer, Vector2 point,
             Top& top) {
  // An inactive object hides its whole subtree, so the walk stops here.
  if (!object.activeInHierarchy()) return;
  Vector3 at = parentAt + object.transform().localPosition;
  int layer = ModalLayer(object, parentLayer);
  for (const auto& component : object.components()) {
    auto* widget = dynamic_cast<Widget*>(component.get());
    // Skips this component alone; the object's children are still visited.
    if (widget == nullptr || !widget->isActiveAndEnabled() || !widget->colliderEnabled) continue;
    int own = WidgetLayer(*widget, layer);
    // Layer decides before depth. An equal depth in the same layer is not skipped, so the widget
    // visited later replaces the earlier one: at depths 5, 5, 3 the second wins.
    if (top.widget != nullptr &&
        (own < top.layer || (own == top.layer && widget->depth < top.widget->depth)))
      continue;
    if (widget->RectAt(at).Contains(point)) top = {widget, own};
  }
  // Children are searched even when the parent's rectangle misses the point, as they may lie
  // outside it.
  for (const SceneObject* child : object.children()) FindTop(*child, at, layer, point, top);
}

// A touch that lands on a backdrop reaches nothing: it is outside the open dialog.
SceneObject* TouchTarget(Widget* hit) {
  if (hit == nullptr || dynamic_cast<ModalBackdrop*>(hit) != nullptr) return nullptr;
  return &hit->object();
}

// An object without a Button can be tapped; one with a Button needs that Button's collider on.
bool Tappable(const SceneObject& object) {
  if (!object.IsLive() || !object.activeInHierarchy()) return false;
  const Button* button = object.GetComponent<Button>();
  return button == nullptr || button->colliderEnabled;
}

// Calls hook on every active, enabled component of object, each contained. Hooks may add or
// destroy components; the notification reaches the ones there when it began and still live.
template <class Hook>
void Notify(SceneObject& object, const char* name, Hook hook) {
  std::vector<Ref<Component>> components;
  for (const auto& component : object.components()) components.emplace_back(component.get());
  for (const Ref<Component>& ref : components) {
    Component* component = ref.get();
    // Tested just before each call, so a component that an earlier hook destroyed or disabled is
    // passed over.
    if (component == nullptr || !component->isActiveAndEnabled()) continue;
    component->engine().SafeCall(*component, name, [&] { hook(*component); });
  }
}

bool HasUIWidget(const SceneObject& object) {
  for (const Widget* widget : object.GetComponents<Widget>())
    if (widget->isActiveAndEnabled() && widget->colliderEnabled) return true;
  return false;
}

}  // namespace

Input& Input::Current() {
  return Of(Engine::Current());
}

Input& Input::Of(Engine& engine) {
  return engine.services().GetOrCreate<Input>();
}

Widget* Input::WidgetAt(Vector2 point) const {
  Top top;
  for (const SceneObject* root : Engine::Current().scenes().AllRoots())
    FindTop(*root, Vector3{}, 0, point, top);
  return top.widget;
}

SceneObject* Input::ObjectAt(Vector2 point) const {
  Widget* widget = WidgetAt(point);
  return widget != nullptr ? &widget->object() : nullptr;
}

// Tests the object at delivery, so one deactivated since the tap was queued gets nothing.
void Input::DeliverTap(SceneObject& object) {
  if (!Tappable(object)) return;
  Notify(object, "OnClick", [](Component& c) { c.OnClick(); });
}

// Does not look at the Button's collider, so a button whose collider goes off while it is held
// still gets its release.
void Input::DeliverPress(SceneObject& object, bool down) {
  if (!object.IsLive() || !object.activeInHierarchy()) return;
  Notify(object, "OnPress", [down](Component& c) { c.OnPress(down); });
}

void Input::Tap(SceneObject& object) {
  Engine::Current().Post([target = Ref<SceneObject>(object)] {
    if (SceneObject* o = target.get()) DeliverTap(*o);
  });
}

namespace {
ScreenOverlay* OverlayAt(Vector2 point) {
  ScreenOverlay* overlay = Engine::Current().services().Get<ScreenOverlay>();
  return overlay != nullptr && overlay->Covers(point) ? overlay : nullptr;
}
}  // namespace

void Input::TapAt(Vector2 point) {
  // The point is resolved when the closure runs, against the scene as it is then. A covering
  // overlay takes the tap and ends it there.
  Engine::Current().Post([this, point] {
    if (ScreenOverlay* overlay = OverlayAt(point)) return overlay->Tapped(point);
    if (SceneObject* hit = TouchTarget(WidgetAt(point))) DeliverTap(*hit);
  });
}

int32_t Input::Press(SceneObject& object) {
  // The id is handed out at once, but the finger counts in touchCount only after the closure has
  // run.
  int32_t id = nextFinger_++;
  Engine::Current().Post([this, id, target = Ref<SceneObject>(object)] {
    SceneObject* o = target.get();
    FingerDown(id, o, o != nullptr && HasUIWidget(*o));
  });
  return id;
}

int32_t Input::PressAt(Vector2 point) {
  int32_t id = nextFinger_++;
  Engine::Current().Post([this, id, point] {
    // A finger on the overlay is still recorded, so it counts as a touch, but it presses no object
    // and is not over the UI.
    if (OverlayAt(point) != nullptr) return FingerDown(id, nullptr, false);
    Widget* widget = WidgetAt(point);
    // A touch on a modal backdrop has no target yet still counts as over the UI, because overUI
    // comes from the widget hit.
    FingerDown(id, TouchTarget(widget), widget != nullptr);
  });
  return id;
}

void Input::FingerDown(int32_t id, SceneObject* object, bool overUI) {
  // Recorded before the hooks run, so an OnPress hook already sees this finger in touchCount.
  fingers_[id] = {Ref<SceneObject>(object), overUI, nextOrder_++};
  if (object != nullptr && Tappable(*object)) DeliverPress(*object, true);
}

void Input::Release(int32_t finger) {
  Engine::Current().Post([this, finger] {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    // Copied out because erase destroys the entry. Erasing before the delivery means the
    // OnPress(false) hooks no longer count this finger.
    Ref<SceneObject> pressed = it->second.pressed;
    fingers_.erase(it);
    if (SceneObject* o = pressed.get()) DeliverPress(*o, false);
  });
}

void Input::ReleaseAll() {
  Engine::Current().Post([this] {
    std::map<int32_t, Finger> fingers;
    // Emptying the map first lets hooks see no fingers down, and keeps any change they make to
    // fingers_ out of this loop.
    fingers.swap(fingers_);
    for (auto& [id, finger] : fingers)
      if (SceneObject* o = finger.pressed.get()) DeliverPress(*o, false);
  });
}

bool Input::IsPointerOverUI() const {
  const Finger* latest = nullptr;
  for (const auto& [id, finger] : fingers_)
    if (latest == nullptr || finger.order > latest->order) latest = &finger;
  return latest != nullptr && latest->overUI;
}

// Session runner commands that act as the player's fingers. They live here so that every
// program that has Input has them.
namespace {

SceneObject& ObjectArg(Engine& engine, const std::string& path) {
  SceneObject* object = engine.scenes().FindObject(path);
  if (object == nullptr) throw SessionError("no object \"" + path + "\"");
  return *object;
}

// Reads two entries without checking the count, so callers must have made sure that args holds
// two.
Vector2 PointArgs(const std::vector<std::string>& args) {
  auto x = ParseFloat(args[0]);
  auto y = ParseFloat(args[1]);
  if (!x || !y) throw SessionError("expected a point as two numbers");
  return {*x, *y};
}

void CheckTarget(const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2) throw SessionError("expected an object path or a point");
}

}  // namespace

MINIHUB_SESSION_COMMAND(tap, "tap <object path> | tap <x> <y>",
                        "taps an object, or the topmost widget at a screen point") {
  CheckTarget(args);
  Input& input = Input::Of(engine);
  if (args.size() == 2) {
    Vector2 point = PointArgs(args);
    // This lookup serves the printed line; TapAt looks again at delivery, so the scene may have
    // changed in between.
    Widget* hit = input.WidgetAt(point);
    std::string what = hit == nullptr ? std::string("nothing") : hit->object().Path();
    if (hit != nullptr && TouchTarget(hit) == nullptr) what += "'s backdrop (nothing)";
    // The overlay comes before the scene, so its text replaces whatever widget was found beneath
    // it.
    if (OverlayAt(point) != nullptr) what = "what lies over the scene";
    Transcript::Print("tap " + args[0] + " " + args[1] + ": " + what);
    input.TapAt(point);
  } else {
    SceneObject& object = ObjectArg(engine, args[0]);
    Transcript::Print("tap " + object.Path());
    input.Tap(object);
  }
}

MINIHUB_SESSION_COMMAND(press, "press <object path> | press <x> <y>",
                        "puts a finger down; prints the finger for release") {
  CheckTarget(args);
  Input& input = Input::Of(engine);
  int32_t finger =
      args.size() == 2 ? input.PressAt(PointArgs(args)) : input.Press(ObjectArg(engine, args[0]));
  // The number printed is the one the release command takes.
  Transcript::Print("finger " + IntText(finger) + " down");
}

MINIHUB_SESSION_COMMAND(release, "release <finger> | release all", "lifts fingers") {
  if (args.size() != 1) throw SessionError("expected a finger or \"all\"");
  Input& input = Input::Of(engine);
  // Tested before ParseInt, as "all" is not a number.
  if (args[0] == "all") {
    input.ReleaseAll();
    Transcript::Print("all fingers up");
    return;
  }
  auto finger = ParseInt(args[0]);
  if (!finger) throw SessionError("expected a finger or \"all\"");
  input.Release(*finger);
  Transcript::Print("finger " + IntText(*finger) + " up");
}

}  // namespace minihub
