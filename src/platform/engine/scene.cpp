/*
 * Makes scene objects and looks them up by path. The objects themselves come from the scene
 * manager, and a new child goes into its parent's scene.
 */
#include "platform/engine/scene.h"

#include "platform/engine/engine.h"

namespace minihub {

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  return manager_.NewObject(*this, std::move(name), parent);
}

SceneObject* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (SceneObject* root : roots_) {
    if (root->name() != first || root->IsDestroyed()) continue;
    if (slash == std::string_view::npos) return root;
    // A root without the rest of the path doesn't end the search, since a later root may have the
    // same name.
    if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

SceneObject& CreateObject(std::string name, SceneObject* parent) {
  SceneManager& scenes = Engine::Current().scenes();
  return parent != nullptr ? parent->scene()->CreateObject(std::move(name), parent)
                           : scenes.sceneForNewObjects().CreateObject(std::move(name));
}

}  // namespace minihub
