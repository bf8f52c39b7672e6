/*
 * Creates toasts at run time under a canvas and follows them through the fade to their
 * destruction. A Ref to the toast shows whether it still exists, as it turns false once the object
 * is destroyed.
 */
#include "widgets/toast.h"

#include <gtest/gtest.h>

#include "platform/testing/engine_fixture.h"
#include "platform/ui/label.h"

namespace minihub {
namespace {

class ToastTest : public EngineTest {
 protected:
  // The canvas scene is already running before a toast is added, as in a live game.
  ToastTest() {
    BuildScene([](Scene& scene) { scene.CreateObject("Canvas"); });
    Frames(1);
  }
  // As a caller makes one at run time: the object, its label, the toast, then its text.
  Ref<Toast> MakeToast(const std::string& text, bool withText = true) {
    SceneObject& o = CreateObject("Toast", engine().scenes().FindObject("Canvas"));
    o.AddComponent<Label>();
    Toast& toast = o.AddComponent<Toast>();
    if (withText) toast.SetText(text);
    return toast;
  }
};

TEST_F(ToastTest, FadesOverFadeTimeOfGameTimeThenDestroysItself) {
  Ref<Toast> toast = MakeToast("Saved");
  Label* label = toast->object().GetComponent<Label>();
  EXPECT_EQ(label->text, "Saved");
  Frames(1);
  // The fade counts from the toast's first frame, so alpha is still 1 here.
  EXPECT_EQ(toast->startTime, engine().time().time);
  EXPECT_FLOAT_EQ(label->alpha(), 1);

  Seconds(0.5);
  EXPECT_NEAR(label->alpha(), 0.5f, 0.02f);
  engine().SetTimeScale(0);  // paused game: the toast waits
  Seconds(2);
  EXPECT_NEAR(label->alpha(), 0.5f, 0.02f);
  engine().SetTimeScale(1);
  // The pause added nothing: 0.5 + 0.45 = 0.95 is still under fadeTime 1, and the last 0.1 passes
  // it.
  Seconds(0.45);
  EXPECT_TRUE(toast);
  Seconds(0.1);
  EXPECT_FALSE(toast);
  EXPECT_EQ(engine().scenes().FindObject("Canvas/Toast"), nullptr);
}

TEST_F(ToastTest, WithoutTextItWaitsAndDestroyToastEndsItAtOnce) {
  Ref<Toast> silent = MakeToast("", false);
  // Twice the default fadeTime, with no label set by SetText to start the fade.
  Seconds(2);
  EXPECT_TRUE(silent);
  EXPECT_FLOAT_EQ(silent->object().GetComponent<Label>()->alpha(), 1);
  silent->DestroyToast();
  // No frame runs in between; the reference is empty right after the call.
  EXPECT_FALSE(silent);
}

}  // namespace
}  // namespace minihub
