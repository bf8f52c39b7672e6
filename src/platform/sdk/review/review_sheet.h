// ReviewSheet: the simulated store's rating sheet, which a launched review flow shows over the
// app until the player answers it.
//
//   ReviewSheet::Open(engine, "minihub", [](ReviewSheet::Answer a) { ... });
//
// A modal card over the engine's current scene: the question, five stars and "Not now" beside
// "Submit". A tap on a star lights it and the ones before it and brings "Submit" out of its
// fade (before that a tap on it does nothing); "Submit" answers with that many stars, "Not now"
// with none, and so does the phone's back button while the sheet is up. A sheet whose scene
// goes away answers Gone.
// The store keeps the answer: the app only hears that its launch has ended.
//
// Object paths, for scripts and tests: ReviewSheet/Stars/Star1..Star5, ReviewSheet/NotNow,
// ReviewSheet/Submit.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace minihub {

class Engine;
class Scene;

class ReviewSheet : public Component {
 public:
  static constexpr int kStars = 5;
  struct Answer {
    enum class Kind { Rated, NotNow, Gone } kind;
    int stars = 0;  // 1..5 when rated
  };
  using Answered = std::function<void(Answer)>;

  // Builds the sheet; `answered` runs once, when the player answers or the sheet goes.
  static ReviewSheet& Open(Engine& engine, const std::string& appName, Answered answered);

  // A sheet is up over the scene.
  static bool IsUp(const Scene& scene);

  // The stars lit now (0: none yet).
  int chosen() const { return chosen_; }
  void Choose(int stars);
  void Submit();
  void NotNow();

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  void Finish(Answer answer, bool close);

  Answered answered_;
  int chosen_ = 0;
  std::array<Ref<Image>, kStars> stars_;
  Ref<Image> submitLook_;
};

}  // namespace minihub
