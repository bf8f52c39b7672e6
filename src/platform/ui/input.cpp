#include "platform/ui/input.h"

#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"

namespace minihub {

namespace {

// Every widget of the running scenes in hierarchy order (roots in order, depth first).
void CollectWidgets(SceneObject& object, std::vector<Widget*>& out) {
  if (!object.activeInHierarchy()) return;
  for (Widget* widget : object.GetComponents<Widget>()) out.push_back(widget);
  for (SceneObject* child : object.children()) CollectWidgets(*child, out);
}

bool Tappable(const SceneObject& object) {
  if (!object.IsLive() || !object.activeInHierarchy()) return false;
  const Button* button = object.GetComponent<Button>();
  return button == nullptr || button->colliderEnabled;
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
  std::vector<Widget*> widgets;
  for (SceneObject* root : Engine::Current().scenes().AllRoots()) CollectWidgets(*root, widgets);
  Widget* top = nullptr;
  for (Widget* widget : widgets)
    if (widget->HitTest(point) && (top == nullptr || widget->depth >= top->depth)) top = widget;
  return top;
}

SceneObject* Input::ObjectAt(Vector2 point) const {
  Widget* widget = WidgetAt(point);
  return widget != nullptr ? &widget->object() : nullptr;
}

void Input::DeliverTap(SceneObject& object) {
  if (!Tappable(object)) return;
  // Hooks may add or destroy components; the tap reaches the ones there when it began.
  std::vector<Ref<Component>> components;
  for (const auto& component : object.components()) components.emplace_back(component.get());
  for (const Ref<Component>& ref : components) {
    Component* component = ref.get();
    if (component == nullptr || !component->isActiveAndEnabled()) continue;
    component->engine().SafeCall(*component, "OnClick", [&] { component->OnClick(); });
  }
}

void Input::DeliverPress(SceneObject& object, bool down) {
  if (!object.IsLive() || !object.activeInHierarchy()) return;
  std::vector<Ref<Component>> components;
  for (const auto& component : object.components()) components.emplace_back(component.get());
  for (const Ref<Component>& ref : components) {
    Component* component = ref.get();
    if (component == nullptr || !component->isActiveAndEnabled()) continue;
    component->engine().SafeCall(*component, "OnPress", [&] { component->OnPress(down); });
  }
}

void Input::Tap(SceneObject& object) {
  Engine::Current().Post([target = Ref<SceneObject>(object)] {
    if (SceneObject* o = target.get()) DeliverTap(*o);
  });
}

void Input::TapAt(Vector2 point) {
  Engine::Current().Post([this, point] {
    if (SceneObject* hit = ObjectAt(point)) DeliverTap(*hit);
  });
}

int32_t Input::Press(SceneObject& object) {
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
    SceneObject* hit = ObjectAt(point);
    FingerDown(id, hit, hit != nullptr);
  });
  return id;
}

void Input::FingerDown(int32_t id, SceneObject* object, bool overUI) {
  fingers_[id] = {Ref<SceneObject>(object), overUI, nextOrder_++};
  if (object != nullptr && Tappable(*object)) DeliverPress(*object, true);
}

void Input::Release(int32_t finger) {
  Engine::Current().Post([this, finger] {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return;
    Ref<SceneObject> pressed = it->second.pressed;
    fingers_.erase(it);
    if (SceneObject* o = pressed.get()) DeliverPress(*o, false);
  });
}

void Input::ReleaseAll() {
  Engine::Current().Post([this] {
    std::map<int32_t, Finger> fingers;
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

}  // namespace minihub
