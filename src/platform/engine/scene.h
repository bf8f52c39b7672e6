// Scenes: what a scene builder makes (the scene manager, scene_manager.h, loads them).
//
// A scene is made by a builder (a C++ function registered by name, or a scene file that the
// content loader turns into one). While a builder runs, no callback runs; then every component
// of the scene gets OnCreated in creation order, then every active and enabled one OnEnabled,
// and OnSceneStart follows before the first frame.
//
//   engine.scenes().Register("menu", [](Scene& scene) {
//     scene.CreateObject("Controller").AddComponent<RewardedVideoController>();
//   });
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene_object.h"

namespace minihub {

class Scene {
 public:
  Scene(SceneManager& manager, std::string name) : manager_(manager), name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  const std::vector<SceneObject*>& roots() const { return roots_; }
  // "Root/child/grandchild" from this scene's roots.
  SceneObject* Find(std::string_view path) const;

 private:
  friend class SceneManager;
  friend class SceneObject;

  SceneManager& manager_;
  std::string name_;
  std::vector<SceneObject*> roots_;
  std::vector<Component*> built_;  // components created while the builder ran, in order
};

using SceneBuilder = std::function<void(Scene&)>;
// The part of a scene's making that may run off the frame thread (reading and parsing its
// file): it touches nothing of the engine and returns the builder that makes the scene.
using ScenePreparation = std::function<SceneBuilder()>;

// Creates an object at run time: under parent, or as a root of the current scene (of the scene
// being built, when called from a scene description).
SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

}  // namespace minihub
