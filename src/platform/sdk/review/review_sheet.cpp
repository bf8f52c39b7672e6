/*
 * Builds the rating sheet as scene objects under one root and turns the first thing that ends it
 * into a single answer. Taps and the back button lead to Choose, Submit or NotNow, and destruction
 * leads to OnDestroyed; all endings meet in Finish. Finish empties the stored callback before it
 * calls it, and that empty callback is what marks the sheet as answered. The number of chosen
 * stars decides both how the stars are drawn and whether Submit has any effect.
 */
#include "platform/sdk/review/review_sheet.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/assets/asset_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/ui/label.h"
#include "platform/ui/modal_backdrop.h"
#include "platform/web/back_button.h"

namespace minihub {

namespace {

const Color kInk{0.16f, 0.1f, 0.32f, 1};
const Color kWhite{1, 1, 1, 1};
const Color kUnlit{0.42f, 0.4f, 0.55f, 0.45f};  // a star not chosen: the sprite greyed
constexpr float kFaded = 0.45f;                 // "Submit" before a star is chosen

// The store draws its sheet with the app's art when the content has it (a content without it,
// as in tests, gets plain shapes instead of errors).
SpriteRef ArtOf(const char* path) {
  AssetDatabase& assets = Engine::Current().assets();
  std::error_code error;
  // The error_code overload reports a failed lookup as false instead of throwing, so a missing
  // folder also leads to the null sprite. Callers must handle null.
  if (!std::filesystem::is_regular_file(assets.root() / path, error)) return nullptr;
  return assets.LoadSprite(path);
}

Label& AddLabel(Scene& scene, SceneObject& parent, const char* name, Vector3 at,
                const std::string& text, float size, Vector2 box, Color color) {
  SceneObject& object = scene.CreateObject(name, &parent);
  object.transform().localPosition = at;
  // The label is returned so that a caller can change what this helper doesn't set, such as the
  // outline or the bold flag.
  return object.AddComponent<Label>([&](Label& label) {
    label.text = text;
    label.fontSize = size;
    label.size = box;
    label.color = color;
  });
}

Button& AddButton(Scene& scene, SceneObject& parent, const char* name, Vector3 at,
                  const char* sprite, const char* text) {
  SceneObject& object = scene.CreateObject(name, &parent);
  object.transform().localPosition = at;
  object.AddComponent<Image>([&](Image& image) {
    image.sprite = ArtOf(sprite);
    // Without the art the button still needs something to draw, so it falls back to a plain
    // rounded shape of the same size.
    if (!image.sprite) image.shape = ImageShape::RoundedRect;
    image.size = {380, 140};
    image.border = {40, 40, 40, 40};
  });
  Button& button = object.AddComponent<Button>([](Button& b) { b.size = {380, 140}; });
  AddLabel(scene, object, "Label", {0, 6, 0}, text, 52, {340, 110}, kWhite).outlineColor = {0, 0, 0,
                                                                                            0.25f};
  return button;
}

}  // namespace

ReviewSheet& ReviewSheet::Open(Engine& engine, const std::string& appName, Answered answered) {
  Scene& scene = engine.scenes().current();
  SceneObject& root = scene.CreateObject("ReviewSheet");
  // The root sits at the middle of the screen, so the positions of its children are offsets from
  // the centre: the title at y 240, the buttons at y -220.
  root.transform().localPosition = {kScreenSize.x / 2, kScreenSize.y / 2, 0};
  root.AddComponent<ModalBackdrop>();
  ReviewSheet& sheet = root.AddComponent<ReviewSheet>();
  // Stored before any child is built, because Finish treats a sheet without a callback as already
  // answered.
  sheet.answered_ = std::move(answered);

  SceneObject& panel = scene.CreateObject("Panel", &root);
  panel.AddComponent<Image>([&](Image& image) {
    image.sprite = ArtOf("sprites/panel.png");
    if (!image.sprite) image.shape = ImageShape::RoundedRect;
    image.border = {64, 64, 64, 64};
    image.size = {940, 700};
  });
  AddLabel(scene, root, "Title", {0, 240, 0}, "Enjoying " + appName + "?", 64, {860, 100}, kInk);
  AddLabel(scene, root, "Message", {0, 150, 0}, "Tap a star to rate it in the store.", 40,
           {860, 70}, kInk)
      .bold = false;

  SceneObject& row = scene.CreateObject("Stars", &root);
  row.transform().localPosition = {0, 10, 0};
  SpriteRef star = ArtOf("sprites/star.png");
  for (int i = 0; i < kStars; ++i) {
    SceneObject& object = scene.CreateObject("Star" + std::to_string(i + 1), &row);
    // Centres the row on the third star: i = 0 gives -320, i = 2 gives 0 and i = 4 gives 320.
    object.transform().localPosition = {static_cast<float>(i - 2) * 160, 0, 0};
    sheet.stars_[i] = object.AddComponent<Image>([&](Image& image) {
      image.sprite = star;
      image.size = {140, 140};
      image.preserveAspect = true;
      image.color = kUnlit;
    });
    // The tap area is 150 wide against the 140 of the picture; at a spacing of 160 neighbouring
    // areas stay 10 apart.
    Button& button = object.AddComponent<Button>([](Button& b) { b.size = {150, 150}; });
    button.clickList.push_back(
        Delegate<void()>::Bind(sheet, &sheet.stars_[i], [&sheet, i] { sheet.Choose(i + 1); }));
  }

  Button& notNow =
      AddButton(scene, root, "NotNow", {-200, -220, 0}, "sprites/button_grey.png", "Not now");
  notNow.clickList.push_back(
      Delegate<void()>::Bind(sheet, &sheet.answered_, [&sheet] { sheet.NotNow(); }));
  Button& submit =
      AddButton(scene, root, "Submit", {200, -220, 0}, "sprites/button_green.png", "Submit");
  // Faded until a star is chosen (a tap before that does nothing): a button with its collider
  // off would make its whole object untappable and draws greyed out of sight on the sheet.
  sheet.submitLook_ = submit.object().GetComponent<Image>();
  sheet.submitLook_->color.a = kFaded;
  submit.clickList.push_back(
      Delegate<void()>::Bind(sheet, &sheet.submitLook_, [&sheet] { sheet.Submit(); }));
  return sheet;
}

bool ReviewSheet::IsUp(const Scene& scene) {
  const SceneObject* root = scene.Find("ReviewSheet");
  // A root marked destroyed or inactive doesn't count as up, even while the scene can still find
  // it.
  return root != nullptr && !root->IsDestroyed() && root->activeInHierarchy();
}

void ReviewSheet::Choose(int stars) {
  if (stars < 1 || stars > kStars) return;
  chosen_ = stars;
  // Repaints all the stars and not just the new ones, so a lower choice dims the rest: after 4,
  // choosing 2 lights indices 0 and 1 and greys 2 to 4.
  for (int i = 0; i < kStars; ++i)
    if (stars_[i]) stars_[i]->color = i < stars ? kWhite : kUnlit;
  if (submitLook_) submitLook_->color.a = 1;
}

void ReviewSheet::Submit() {
  if (chosen_ == 0) return;
  Finish({Answer::Kind::Rated, chosen_}, true);
}

void ReviewSheet::NotNow() {
  Finish({Answer::Kind::NotNow, 0}, true);
}

void ReviewSheet::OnEnabled() {
  // While the sheet is enabled, the back button acts as "Not now". OnDisabled must name the same
  // method and object to take this subscription off again.
  BackButton::Of(engine()).OnPressed.Subscribe(Delegate<void()>::Of<&ReviewSheet::NotNow>(*this));
}

void ReviewSheet::OnDisabled() {
  BackButton::Of(engine()).OnPressed.Unsubscribe(Delegate<void()>::Of<&ReviewSheet::NotNow>(*this));
}

void ReviewSheet::OnDestroyed() {
  // Also runs after an ordinary answer, since Finish destroys the object; the callback is empty by
  // then and Gone is not reported. The object is already going, so Finish is told not to close it.
  Finish({Answer::Kind::Gone, 0}, false);
}

void ReviewSheet::Finish(Answer answer, bool close) {
  if (!answered_) return;  // answered already (two taps in one frame, a tap and the back key)
  // Moved to a local first: a second call during Destroy or the callback finds answered_ empty,
  // and the call below no longer depends on the sheet's members.
  Answered answered = std::exchange(answered_, {});
  if (close) Destroy(object());
  answered(answer);
}

}  // namespace minihub
