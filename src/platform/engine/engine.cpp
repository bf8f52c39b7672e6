/*
 * Runs the app one frame at a time: Step advances the clocks, then handles posted work, component
 * starts, the frame walk, the scheduler, due destructions and a pending scene load in a fixed
 * order. Components sit in slot lists as raw pointers. Unregister only nulls a slot, so a list can
 * be walked by index while hooks add or destroy components, and the holes are closed at the end of
 * the frame. Work from other threads enters through Post. Exceptions from the hooks and posted
 * work run here are logged, and the frame goes on.
 */
#include "platform/engine/engine.h"

#include <stdexcept>
#include <thread>

#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"

namespace minihub {
namespace {

Engine* current = nullptr;

}  // namespace

Engine::Engine(EngineOptions options)
    : store_(options.store),
      clock_(options.clock),
      random_(options.seed),
      app_(std::move(options.app)),
      contentDir_(std::move(options.contentDir)),
      maxFrameDelta_(options.maxFrameDelta) {
  // Both checks come before `current` is touched, so a refused construction leaves a running
  // Engine in place.
  if (store_ == nullptr) throw std::invalid_argument("Engine needs a key-value store");
  if (current != nullptr) throw std::logic_error("Another Engine is still running");
  if (clock_ == nullptr) {
    ownedClock_ = std::make_unique<SystemClock>();
    clock_ = ownedClock_.get();
  }
  // Set before the statics are reset and the subsystems are built, so code run from there can
  // already call Current().
  current = this;
  ProcessStatics::ResetAll();
  workers_ = std::make_unique<WorkerPool>(options.workerThreads);
  scheduler_ = std::make_unique<Scheduler>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  // Worker tasks may still post or reach objects: let them finish first.
  workers_->WaitIdle();
  // Hooks run by this teardown can still use the workers, scheduler, services and Current(), which
  // go only afterwards. Work still waiting in posted_ is dropped without running.
  scenes_->DestroyEverything();
  workers_.reset();
  scenes_.reset();
  scheduler_.reset();
  services_.Clear();
  current = nullptr;
}

Engine::CommandScope::~CommandScope() {
  // With nested scopes, going from depth 2 to 1 does nothing and from 1 to 0 releases. Inside a
  // frame the release is left to the end of Step, because its walks still hold raw pointers.
  if (--engine_.commandDepth_ == 0 && !engine_.inFrame_) engine_.scenes_->ReleaseDestroyed();
}

Engine& Engine::Current() {
  if (current == nullptr) throw std::logic_error("No Engine is running");
  return *current;
}

Engine* Engine::CurrentOrNull() {
  return current;
}

void Engine::SetTimeScale(float scale) {
  time_.timeScale = scale < 0 ? 0 : scale;
}

void Engine::Step(double dt) {
  if (dt < 0) dt = 0;
  // Time moves before any callback runs. The totals are kept as doubles and the floats derived
  // from them, so float rounding doesn't build up over many frames.
  time_.frameCount++;
  time_.exactUnscaledTime += dt;
  double scaled = dt * time_.timeScale;
  time_.exactTime += scaled;
  time_.unscaledDeltaTime = static_cast<float>(dt);
  time_.deltaTime = static_cast<float>(scaled);
  time_.unscaledTime = static_cast<float>(time_.exactUnscaledTime);
  time_.time = static_cast<float>(time_.exactTime);

  inFrame_ = true;
  workers_->RunQueued();
  RunPosted();
  RunStarts();
  RunFrameWalk();
  scheduler_->RunDue();
  scheduler_->RunEndOfFrame();
  RunDueDestructions();
  // Comes before the release, so what the load destroys can be released in this same frame.
  scenes_->RunPendingLoad();
  scenes_->ReleaseDestroyed();
  if (frameListHoles_) {
    CompactSlots(frameList_, &Component::frameSlot_);
    frameListHoles_ = false;
  }
  if (allComponentsHoles_) {
    CompactSlots(allComponents_, &Component::registrySlot_);
    allComponentsHoles_ = false;
  }
  inFrame_ = false;
}

void Engine::StepFrames(int frames, double dt) {
  for (int i = 0; i < frames; i++) Step(dt);
}

void Engine::StepSeconds(double seconds, double dt) {
  // The small tolerance absorbs rounding: if 60 steps of 1/60 add up to just under 1, no 61st
  // frame is run.
  double end = time_.exactUnscaledTime + seconds - 1e-9;
  while (time_.exactUnscaledTime < end) Step(dt);
}

double Engine::StepRealtime(double elapsed) {
  double dt = elapsed > 0 ? elapsed : 0;
  if (maxFrameDelta_ > 0 && dt > maxFrameDelta_) dt = maxFrameDelta_;
  Step(dt);
  return dt;
}

void Engine::RunRealtime(double fps, const std::function<bool()>& keepRunning) {
  using clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration<double>(1.0 / fps);
  auto last = clock::now();
  auto next = last + period;
  while (keepRunning()) {
    std::this_thread::sleep_until(next);
    auto now = clock::now();
    StepRealtime(std::chrono::duration<double>(now - last).count());
    last = now;
    next += std::chrono::duration_cast<clock::duration>(period);
    // After a stall the schedule restarts from now. Otherwise the missed deadlines would be made
    // up by a burst of frames without any sleep.
    if (next < now) next = now + std::chrono::duration_cast<clock::duration>(period);
  }
}

void Engine::Post(std::function<void()> work) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(work));
  anyPosted_.store(true, std::memory_order_release);
}

void Engine::SetAppPaused(bool paused) {
  Post([this, paused] { DispatchPause(paused); });
}

void Engine::RunPosted() {
  {
    if (!anyPosted_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(postedMutex_);
    // Cleared under the same lock as the swap, so a Post can't slip between the two and have its
    // flag wiped while its work stays queued.
    anyPosted_.store(false, std::memory_order_relaxed);
    running_.swap(posted_);
  }
  // Runs without the lock, so work may itself call Post; what it posts lands in posted_ and waits
  // for the next frame.
  for (auto& work : running_) {
    try {
      work();
    } catch (...) {
      LogException("Posted work", std::current_exception());
    }
  }
  running_.clear();
}

void Engine::RunStarts() {
  // Components that start others (or add them) get them started in this same step.
  for (int round = 0; round < 100 && !startQueue_.empty(); round++) {
    // Each round takes the whole queue, and starts queued by its hooks form the next round. After
    // 100 rounds the rest wait for the next frame, so components that keep starting others can't
    // hang this one.
    startRunning_.swap(startQueue_);
    // Taken off the queue first, so that destroying one of them does not touch startQueue_.
    for (Component* c : startRunning_) {
      if (c != nullptr) c->startQueued_ = false;
    }
    for (Component* c : startRunning_) {
      // An earlier hook in this batch may have destroyed or disabled the component. A destroyed
      // one can still be read here, because its memory is released only at the end of Step.
      if (c == nullptr || c->destroyed_ || c->started_ || !c->enabledCalled_) continue;
      // Marked before the call, so a start that throws isn't repeated and the component still gets
      // its frames.
      c->started_ = true;
      SafeCall(*c, "OnSceneStart", [c] { c->OnSceneStart(); });
    }
    startRunning_.clear();
  }
}

void Engine::RunFrameWalk() {
  // Components added during the walk are appended past `count` and join in the next frame.
  const size_t count = frameList_.size();
  for (size_t i = 0; i < count; i++) {
    Component* c = frameList_[i];
    if (c == nullptr || !c->started_ || !c->enabledCalled_) continue;
    try {
      c->OnFrame();
    } catch (...) {
      LogException(c->TypeName() + ".OnFrame", std::current_exception());
    }
  }
}

void Engine::RunDueDestructions() {
  if (delayedDestroys_.empty()) return;
  std::vector<DelayedDestroy> due;
  // Due entries are moved out first, because Destroy can run hooks that call DestroyLater and so
  // change this list.
  std::erase_if(delayedDestroys_, [&](DelayedDestroy& entry) {
    if (!entry.object) return true;
    if (entry.due > time_.exactTime) return false;
    due.push_back(entry);
    return true;
  });
  // Looks each object up again, since destroying one entry may already have destroyed a later one,
  // such as its child.
  for (DelayedDestroy& entry : due)
    if (SceneObject* object = entry.object.get()) Destroy(*object);
}

void Engine::DispatchPause(bool paused) {
  const size_t count = allComponents_.size();
  for (size_t i = 0; i < count; i++) {
    Component* c = allComponents_[i];
    // Only the object's activity is checked, so a disabled component on an active object is
    // notified too.
    if (c == nullptr || !c->created_ || c->destroyed_ || !c->object().activeInHierarchy()) continue;
    SafeCall(*c, "OnAppPause", [c, paused] { c->OnAppPause(paused); });
  }
}

void Engine::Register(Component& component, bool hasFrame) {
  component.creationIndex_ = nextCreationIndex_++;
  component.hasFrame_ = hasFrame;
  component.registrySlot_ = static_cast<int32_t>(allComponents_.size());
  allComponents_.push_back(&component);
  if (hasFrame) {
    component.frameSlot_ = static_cast<int32_t>(frameList_.size());
    frameList_.push_back(&component);
  }
}

void Engine::Unregister(Component& component) {
  if (component.registrySlot_ >= 0) {
    allComponents_[static_cast<size_t>(component.registrySlot_)] = nullptr;
    component.registrySlot_ = -1;
    allComponentsHoles_ = true;
  }
  if (component.frameSlot_ >= 0) {
    frameList_[static_cast<size_t>(component.frameSlot_)] = nullptr;
    component.frameSlot_ = -1;
    frameListHoles_ = true;
  }
  // The slot counts only while startQueued_ is set. RunStarts clears that flag when it takes a
  // batch, so startQueue_ isn't written through an old index.
  if (component.startQueued_) {
    startQueue_[static_cast<size_t>(component.startSlot_)] = nullptr;
    component.startQueued_ = false;
  }
}

void Engine::QueueStart(Component& component) {
  if (component.startQueued_ || component.started_) return;
  component.startQueued_ = true;
  component.startSlot_ = static_cast<int32_t>(startQueue_.size());
  startQueue_.push_back(&component);
}

void Engine::DestroyLater(SceneObject& object, float delaySeconds) {
  // Due on scaled time, so a time scale of 0 holds the destruction back.
  delayedDestroys_.push_back({Ref<SceneObject>(object), time_.exactTime + delaySeconds});
}

// Closes holes in place and keeps the order: [a, null, b] becomes [a, b], and b's slot goes from 2
// to 1.
void Engine::CompactSlots(std::vector<Component*>& list, int32_t Component::*slot) {
  size_t out = 0;
  for (Component* c : list) {
    if (c == nullptr) continue;
    c->*slot = static_cast<int32_t>(out);
    list[out++] = c;
  }
  list.resize(out);
}

void Engine::LogException(const std::string& where, std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    Log::Error(where + " threw: " + e.what());
  } catch (...) {
    Log::Error(where + " threw an exception that is not a std::exception");
  }
}

}  // namespace minihub
