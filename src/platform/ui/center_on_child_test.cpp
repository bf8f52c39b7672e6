#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/engine_fixture.h"
#include "platform/ui/center_on_child.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

// Listens to the carousel from its OnEnabled, as the menu's manager does.
class Listener : public Component {
 public:
  Ref<CenterOnChild> carousel;
  std::vector<std::string> centred;
  void OnEnabled() override {
    // Item0 is recorded at scene start only if the carousel does its first centring after this
    // hook has run.
    carousel->onCenter.Subscribe(Delegate<void(SceneObject&)>::Of<&Listener::Centred>(*this));
  }
  void Centred(SceneObject& item) { centred.push_back(item.name()); }
};

class CenterOnChildTest : public EngineTest {
 protected:
  CenterOnChildTest() {
    BuildScene([this](Scene& scene) {
      SceneObject& view = scene.CreateObject("ScrollView");
      view.transform().localPosition = {540, 900, 0};
      SceneObject& grid = scene.CreateObject("Grid", &view);
      grid.transform().localPosition = {-120, 0, 0};
      for (int i = 0; i < 4; i++) {
        SceneObject& item = scene.CreateObject("Item" + std::to_string(i), &grid);
        item.transform().localPosition = {300.0f * i, 0, 0};
      }
      carousel = &grid.AddComponent<CenterOnChild>();
      // The initialiser must set carousel before OnEnabled runs, because OnEnabled dereferences
      // it.
      listener = &scene.CreateObject("Manager").AddComponent<Listener>(
          [this](Listener& l) { l.carousel = carousel; });
    });
  }
  SceneObject& Item(int i) {
    return *engine().scenes().FindObject("ScrollView/Grid/Item" + std::to_string(i));
  }

  CenterOnChild* carousel = nullptr;
  Listener* listener = nullptr;
};

TEST_F(CenterOnChildTest, CentresTheNearestItemAtSceneStartAfterEveryoneIsEnabled) {
  Frames(1);
  EXPECT_THAT(listener->centred, ElementsAre("Item0"));
  EXPECT_EQ(Item(0).WorldPosition(), (Vector3{540, 900, 0}));
  EXPECT_EQ(carousel->centeredObject(), &Item(0));
}

TEST_F(CenterOnChildTest, CenterOnMovesTheItemToTheCentreAndReportsIt) {
  Frames(1);
  carousel->CenterOn(Item(2));
  EXPECT_EQ(Item(2).WorldPosition(), (Vector3{540, 900, 0}));
  // The whole row moves together: Item1 stays 300 to the left, 540 - 300 = 240.
  EXPECT_EQ(Item(1).WorldPosition(), (Vector3{240, 900, 0}));
  carousel->CenterOn(Item(2));                                   // centring again reports again
  carousel->CenterOn(*engine().scenes().FindObject("Manager"));  // not an item: nothing
  EXPECT_THAT(listener->centred, ElementsAre("Item0", "Item2", "Item2"));
}

TEST_F(CenterOnChildTest, ADragEndsOnTheNearestActiveItem) {
  Frames(1);
  carousel->Drag({-400, 0});  // Item1 is 100 from the centre, Item2 200
  EXPECT_THAT(listener->centred, ElementsAre("Item0"));
  carousel->Drag({0, 150});  // a diagonal swipe's vertical part: the row stays on its line
  EXPECT_EQ(Item(1).WorldPosition().y, 900);
  carousel->horizontal = false;
  carousel->Drag({0, 150});
  EXPECT_EQ(Item(1).WorldPosition().y, 1050);
  carousel->Drag({0, -150});
  Item(1).SetActive(false);
  carousel->Recenter();
  EXPECT_EQ(carousel->centeredObject(), &Item(2));
  EXPECT_THAT(listener->centred, ElementsAre("Item0", "Item2"));
}

}  // namespace
}  // namespace minihub
