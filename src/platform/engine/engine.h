// Engine: one running app process.
//
//   MemoryStore store;
//   Engine engine({.store = &store});
//   engine.scenes().Register("menu", BuildMenu);
//   engine.scenes().LoadScene("menu");
//   engine.Step(1.0 / 60);                      // one frame on the virtual clock
//
// Constructing an Engine resets every per-process static (static Instances and events), so a
// new Engine on the same store is a restart. Exactly one Engine is alive at a time
// (Engine::Current()). The store is owned outside, so it outlives restarts.
//
// A frame (Step):
//   0. work posted with Post (SDK reports, worker results, input, pause), in posting order
//   1. OnSceneStart for components that became active and enabled and have not started
//   2. OnFrame for started, active, enabled components that override it, in creation order
//   3. invokes and tasks whose wait is over
//   4. tasks waiting for the end of the frame
//   5. due destructions, release of destroyed objects' memory, a pending scene replacement
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/app_info.h"
#include "platform/engine/clock.h"
#include "platform/engine/game_time.h"
#include "platform/engine/random.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/scheduler.h"
#include "platform/engine/services.h"
#include "platform/engine/worker_pool.h"

namespace minihub {

class AssetDatabase;
class KeyValueStore;

struct EngineOptions {
  KeyValueStore* store = nullptr;  // required; owned by the caller
  Clock* clock = nullptr;          // the wall clock; the system's when null
  uint64_t seed = 0;
  AppInfo app;
  std::filesystem::path contentDir = "content";  // the built-in assets folder
  int workerThreads = 2;
  // The longest frame the real-time loop runs (StepRealtime): after a long gap (the app in the
  // background, a debugger stop) the game moves on by this much instead of the whole gap.
  // 0 or less: no cap.
  double maxFrameDelta = 1.0 / 3;
};

class Engine {
 public:
  explicit Engine(EngineOptions options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* CurrentOrNull();

  // Runs one frame that is dt seconds (unscaled) long.
  void Step(double dt);
  // Runs frames of dt until `frames` have run.
  void StepFrames(int frames, double dt = 1.0 / 60);
  // Runs frames of dt until `seconds` of unscaled time have passed.
  void StepSeconds(double seconds, double dt = 1.0 / 60);
  // A frame of a real-time loop: `elapsed` real seconds since the last one, capped at
  // maxFrameDelta. Returns the length of the frame it ran. (Step, StepFrames and StepSeconds
  // run the lengths they are given, however long.)
  double StepRealtime(double elapsed);
  // Runs frames paced by the real clock at `fps` while keepRunning() says so.
  void RunRealtime(double fps, const std::function<bool()>& keepRunning);
  double maxFrameDelta() const { return maxFrameDelta_; }
  void SetMaxFrameDelta(double seconds) { maxFrameDelta_ = seconds; }

  const GameTime& time() const { return time_; }
  void SetTimeScale(float scale);

  SceneManager& scenes() { return *scenes_; }
  KeyValueStore& prefs() { return *store_; }
  Clock& clock() { return *clock_; }
  Random& random() { return random_; }
  AppInfo& app() { return app_; }
  Services& services() { return services_; }
  WorkerPool& workers() { return *workers_; }
  Scheduler& scheduler() { return *scheduler_; }
  const std::filesystem::path& contentDir() const { return contentDir_; }
  // Sprites, clips and data assets of contentDir(), made on first use. Defined by the assets
  // layer (asset_database.cpp), which builds on this one.
  AssetDatabase& assets();

  // Runs work on the frame thread at step 0 of the next frame. Safe from any thread.
  void Post(std::function<void()> work);
  // The app's pause notification (OnAppPause), delivered at step 0 of the next frame.
  void SetAppPaused(bool paused);
  bool inFrame() const { return inFrame_; }

  // One command from outside the frame loop (a console or session line, a host callback).
  // Memory of what it destroys between frames is released when the outermost one returns, so
  // a call stack that holds a raw pointer stays valid until then:
  //   { Engine::CommandScope command(engine); RunTheCommand(); }
  class CommandScope {
   public:
    explicit CommandScope(Engine& engine) : engine_(engine) { engine_.commandDepth_++; }
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

   private:
    Engine& engine_;
  };

  // Engine internals used by objects and components.
  void Register(Component& component, bool hasFrame);
  void Unregister(Component& component);
  void QueueStart(Component& component);
  void DestroyLater(SceneObject& object, float delaySeconds);
  // Calls a hook, logging anything it throws with the component's type.
  template <class Hook>
  void SafeCall(Component& component, const char* hookName, Hook&& hook);
  static void LogException(const std::string& where, std::exception_ptr error);

 private:
  void RunPosted();
  void RunStarts();
  void RunFrameWalk();
  void RunDueDestructions();
  void DispatchPause(bool paused);
  static void CompactSlots(std::vector<Component*>& list, int32_t Component::*slot);

  KeyValueStore* store_;
  std::unique_ptr<Clock> ownedClock_;
  Clock* clock_;
  Random random_;
  AppInfo app_;
  std::filesystem::path contentDir_;
  GameTime time_;
  double maxFrameDelta_;
  Services services_;
  std::unique_ptr<WorkerPool> workers_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<SceneManager> scenes_;
  std::shared_ptr<AssetDatabase> assets_;
  int commandDepth_ = 0;  // shared: its deleter is made where the type is known

  std::mutex postedMutex_;
  // Set with posted_ non-empty: a frame with nothing posted takes no lock.
  std::atomic<bool> anyPosted_{false};
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;

  uint64_t nextCreationIndex_ = 1;
  std::vector<Component*> frameList_;
  std::vector<Component*> allComponents_;
  bool frameListHoles_ = false;
  bool allComponentsHoles_ = false;
  std::vector<Component*> startQueue_;  // a destroyed component leaves a null
  std::vector<Component*> startRunning_;
  struct DelayedDestroy {
    Ref<SceneObject> object;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  bool inFrame_ = false;
};

template <class Hook>
void Engine::SafeCall(Component& component, const char* hookName, Hook&& hook) {
  try {
    hook();
  } catch (...) {
    LogException(component.TypeName() + "." + hookName, std::current_exception());
  }
}

}  // namespace minihub
