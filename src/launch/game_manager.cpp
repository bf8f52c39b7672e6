/*
 * Controls a web view and the panels around it. Opening and closing the game panel swaps two
 * panels and changes the view's alpha, so the page stays loaded while it is unseen. Page
 * notifications arrive through ShowWebView, where isInit separates the first finished page from
 * later ones. References may be absent, and each use checks for that.
 */
#include "launch/game_manager.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(GameManager);
MINIHUB_CLICKABLE(GameManager, OpenGamePanel);
MINIHUB_CLICKABLE(GameManager, CloseGamePanel);
MINIHUB_CLICKABLE(GameManager, ReloadPage);
MINIHUB_CLICKABLE(GameManager, ToggleVisibility);
MINIHUB_CLICKABLE(GameManager, ToggleAlpha);

// Instance is static and would otherwise outlive the scene objects it refers to when the process
// statics are reset.
MINIHUB_PROCESS_STATICS(GameManager) {
  GameManager::Instance = {};
}

namespace {
// How the host shows and hides its view: at once, no edge, 0.4 seconds.
constexpr float kShowDuration = 0.4f;

void SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}
}  // namespace

void GameManager::OnCreated() {
  Instance = *this;
}

void GameManager::OnSceneStart() {
  if (!webView) return;
  webView->SetBackgroundColor({0, 0, 0, 1});
  webView->SetBackButtonEnabled(false);
}

void GameManager::OpenGamePanel() {
  SetActive(gamePanel, true);
  SetActive(selectPanel, false);
  SetActive(webViewUIFrame, true);
  if (webView) webView->SetAlpha(1);
}

void GameManager::CloseGamePanel() {
  SetActive(selectPanel, true);
  SetActive(gamePanel, false);
  SetActive(webViewUIFrame, false);
  if (webView) webView->SetAlpha(0);
}

void GameManager::ShowWebView(WebView&, int, std::string) {
  // The first call only sets the flag and leaves the panels alone; from the second on, each
  // finished page opens the game panel, a reload included.
  if (isInit) {
    Log::Info("isInit true!");
    OpenGamePanel();
  } else {
    Log::Info("isInit false! Initialize WebView!");
    isInit = true;
  }
}

void GameManager::PageStarted(WebView&, std::string url) {
  Log::Info("PageStarted " + url);
}

void GameManager::ReloadPage() {
  if (webView) webView->Reload();
}

void GameManager::ToggleVisibility() {
  if (!webView) return;
  // The branch follows isVisible, which starts true, and not the view's own state.
  if (isVisible) {
    isVisible = false;
    webView->Hide(false, WebViewEdge::None, kShowDuration);
    Log::Info("webView.Hide");
  } else {
    isVisible = true;
    webView->Show(false, WebViewEdge::None, kShowDuration);
    Log::Info("webView.Show");
  }
}

void GameManager::ToggleAlpha() {
  if (!webView) return;
  // Only exact 1 and 0 switch; a view at 0.5 matches neither branch and keeps its alpha.
  if (webView->alpha() == 1) {
    webView->SetAlpha(0);
    Log::Info("webView.Alpha = 0");
  } else if (webView->alpha() == 0) {
    webView->SetAlpha(1);
    Log::Info("webView.Alpha = 1");
  }
}

Task GameManager::ActivateWebView() {
  if (webView) webView->Load(webView->AssetUrl("local_www/index.html"));
  co_await EndOfFrame{};
  // Checked again because the view may have been destroyed while the task waited for the frame to
  // end.
  if (webView) webView->Show(false, WebViewEdge::None, kShowDuration);
  co_await EndOfFrame{};
  Log::Info("CloseGamePanel");
}

}  // namespace minihub
