// GameManager: the host of a web-view panel inside a scene.
//
//   GameManager::Instance->OpenGamePanel();    // game panel and frame shown, view opaque
//   GameManager::Instance->CloseGamePanel();   // select panel back, view transparent (still
//   loaded) webView.OnPageFinished.Subscribe(
//       Delegate<void(WebView&, int, std::string)>::Of<&GameManager::ShowWebView>(manager));
//
// The newest manager is Instance. When its scene starts the view gets an opaque black
// background and leaves the back button to the app. ShowWebView and PageStarted have the shapes
// of the web view's page notifications; nothing connects them (or starts ActivateWebView) but a
// scene that wants them. The first finished page only marks the view as initialised; every
// later one opens the game panel.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/task.h"
#include "platform/web/web_view.h"

namespace minihub {

class GameManager : public Component {
 public:
  static inline Ref<GameManager> Instance;

  Ref<SceneObject> gamePanel;
  Ref<SceneObject> selectPanel;
  Ref<SceneObject> webViewUIFrame;
  Ref<WebView> webView;
  bool isInit = false;
  bool isVisible = true;

  void OpenGamePanel();
  void CloseGamePanel();
  void ReloadPage();
  void ToggleVisibility();
  void ToggleAlpha();
  void ShowWebView(WebView& view, int statusCode, std::string url);
  void PageStarted(WebView& view, std::string url);
  Task ActivateWebView();

  void OnCreated() override;
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<GameManager>& t) {
    t.Field("gamePanel", &GameManager::gamePanel)
        .Field("selectPanel", &GameManager::selectPanel)
        .Field("webViewUIFrame", &GameManager::webViewUIFrame)
        .Field("webView", &GameManager::webView)
        .Field("isInit", &GameManager::isInit)
        .Field("isVisible", &GameManager::isVisible);
  }
};

}  // namespace minihub
