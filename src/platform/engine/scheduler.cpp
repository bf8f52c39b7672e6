/*
 * Runs coroutine tasks and timed method calls for components, frame by frame. Start resumes a task
 * up to its first wait; the awaitable queues the suspended handle with the record on top of
 * runningStack_, and RunDue or RunEndOfFrame later passes both back to Resume. Stopping a task
 * does not search the queues: the record's stopped flag makes its entries be passed over when they
 * are reached. Cancelled invokes are likewise only marked, and RunDue removes them after its loop.
 */
#include "platform/engine/scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace minihub {

// Empties the records of queued waits, which destroys their coroutine frames even if an owner's
// task list still holds the record.
Scheduler::~Scheduler() {
  for (auto& wait : waits_) wait.record->task = Task();
  for (auto& wait : endOfFrame_) wait.record->task = Task();
}

TaskRecord* Scheduler::Running() {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr || engine->scheduler().runningStack_.empty()) return nullptr;
  return engine->scheduler().runningStack_.back().get();
}

std::shared_ptr<TaskRecord> Scheduler::RunningRecord() const {
  return runningStack_.empty() ? nullptr : runningStack_.back();
}

void Scheduler::Start(Component& owner, Task task, std::string name) {
  auto record = std::make_shared<TaskRecord>();
  record->owner = &owner;
  record->ownerType = owner.TypeName();
  record->name = std::move(name);
  // Read before the move, which leaves task without a handle.
  std::coroutine_handle<> first = task.handle();
  record->task = std::move(task);
  // Listed before its first step runs, so that a stop, deactivation or destruction of its owner
  // inside that step reaches it, and a task that ends at once is taken off the list again.
  owner.tasks_.push_back(record);
  Resume(record, first);
}

void Scheduler::Stop(TaskRecord& record) {
  if (record.stopped) return;
  record.stopped = true;
  record.owner = nullptr;
  // A coroutine frame must not be destroyed while it executes, so for a running task Resume does
  // this after the step.
  if (!record.running) record.task = Task();
}

// The handle may belong to a Task awaited inside the root one, while record->task is always the
// root. A finished inner task continues its parent within the same resume, so testing the root for
// done() is enough.
void Scheduler::Resume(const std::shared_ptr<TaskRecord>& record, std::coroutine_handle<> handle) {
  if (record->stopped || !record->task.valid()) return;
  record->running = true;
  // A stack, because a step may start another task, whose waits must go to its own record and not
  // to the outer one.
  runningStack_.push_back(record);
  handle.resume();
  runningStack_.pop_back();
  record->running = false;
  if (record->stopped) {
    record->task = Task();  // its owner stopped it during the step
    return;
  }
  if (record->task.done()) {
    // The exception lives in the coroutine's promise, so it is read and logged before the frame is
    // destroyed.
    if (std::exception_ptr error = record->task.exception())
      Engine::LogException(record->ownerType + " task", error);
    record->task = Task();
    Component* owner = record->owner;
    record->stopped = true;
    if (owner != nullptr) owner->ForgetTask(record.get());
  }
}

void Scheduler::QueueWait(std::coroutine_handle<> handle, WaitKind kind, double due,
                          std::function<bool()> until) {
  std::shared_ptr<TaskRecord> record = RunningRecord();
  if (!record) {
    Log::Error("A wait was awaited outside of a started task; it will never resume");
    return;
  }
  // The frame number is stored so that IsReady can hold the wait back until a later frame. The due
  // time matters only to the GameTime and RealTime kinds.
  waits_.push_back({record, handle, kind, due, engine_.time().frameCount, std::move(until)});
}

void Scheduler::QueueEndOfFrame(std::coroutine_handle<> handle) {
  std::shared_ptr<TaskRecord> record = RunningRecord();
  if (!record) {
    Log::Error("A wait was awaited outside of a started task; it will never resume");
    return;
  }
  endOfFrame_.push_back({record, handle, WaitKind::NextFrame, 0, engine_.time().frameCount, {}});
}

bool Scheduler::IsReady(const Wait& wait) const {
  const GameTime& time = engine_.time();
  // A WaitSeconds{0} begun in frame 10 is due at once by the clock, yet resumes in frame 11 at the
  // earliest.
  if (wait.frame >= time.frameCount)
    return false;  // begun in this frame: next frame at the earliest
  switch (wait.kind) {
    case WaitKind::GameTime:
      return time.exactTime >= wait.due;
    case WaitKind::RealTime:
      return time.exactUnscaledTime >= wait.due;
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Until:
      return wait.until();
  }
  return true;
}

void Scheduler::Invoke(Component& owner, std::string name, std::function<void()> method,
                       double delay, double period, bool repeating) {
  auto entry = std::make_unique<InvokeEntry>();
  entry->owner = &owner;
  entry->ownerType = owner.TypeName();
  entry->name = std::move(name);
  entry->method = std::move(method);
  // A negative delay counts as 0, and even then RunDue holds the entry until the next frame.
  entry->due = engine_.time().exactTime + std::max(0.0, delay);
  entry->period = period;
  entry->repeating = repeating;
  entry->frame = engine_.time().frameCount;
  invokes_.push_back(std::move(entry));
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
  // Marked rather than erased, because a method run by RunDue may call this while RunDue is
  // walking the list by index.
  for (auto& entry : invokes_)
    if (entry->owner == &owner && entry->name == name) entry->cancelled = true;
}

void Scheduler::CancelAllInvokes(const Component& owner) {
  for (auto& entry : invokes_)
    if (entry->owner == &owner) entry->cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const auto& entry) {
    return !entry->cancelled && entry->owner == &owner && entry->name == name;
  });
}

void Scheduler::RunDue() {
  const GameTime& time = engine_.time();
  if (!invokes_.empty()) {
    // Entries added by the methods run here join in the next frame.
    const size_t count = invokes_.size();
    for (size_t i = 0; i < count; i++) {
      // The entry is held by a unique_ptr, so this pointer stays valid when a method adds invokes
      // and the vector reallocates.
      InvokeEntry* entry = invokes_[i].get();
      if (entry->cancelled || entry->frame >= time.frameCount || time.exactTime < entry->due)
        continue;
      if (entry->repeating) {
        // At most once a frame: after a long frame the next time counts from now instead of
        // catching up on every period the frame spanned. A period of 0 runs every frame.
        double next = entry->due + entry->period;
        // With due 1.0 and period 0.5, a frame at 1.1 gives 1.5 and keeps the rhythm; a frame at
        // 2.3 finds 1.5 already past and gives 2.8.
        if (next <= time.exactTime) next = time.exactTime + entry->period;
        entry->due = entry->period > 0 ? next : std::nextafter(time.exactTime, HUGE_VAL);
      } else {
        // Marked before the call, so IsInvoking no longer reports this entry inside its own
        // method.
        entry->cancelled = true;
      }
      std::function<void()> method = entry->method;
      try {
        method();
      } catch (...) {
        Engine::LogException(entry->ownerType + " invoke " + entry->name, std::current_exception());
      }
    }
    std::erase_if(invokes_, [](const auto& entry) { return entry->cancelled; });
  }

  if (waits_.empty()) return;
  // The three lists trade their buffers, so a running frame allocates nothing here.
  waiting_.swap(waits_);
  kept_.clear();
  for (Wait& wait : waiting_) {
    // Dropping the wait here releases its hold on the record of a stopped task.
    if (wait.record->stopped) continue;
    bool ready = false;
    try {
      ready = IsReady(wait);
    } catch (...) {
      Engine::LogException(wait.record->ownerType + " task", std::current_exception());
      continue;
    }
    if (ready) {
      Resume(wait.record, wait.handle);
    } else {
      kept_.push_back(std::move(wait));
    }
  }
  waiting_.clear();
  // Waits begun by the resumed tasks come after the ones that kept waiting.
  kept_.insert(kept_.end(), std::make_move_iterator(waits_.begin()),
               std::make_move_iterator(waits_.end()));
  waits_.clear();
  // If A keeps waiting while B resumes and begins wait C, the list becomes A, C for the next
  // frame.
  waits_.swap(kept_);
}

void Scheduler::RunEndOfFrame() {
  if (endOfFrame_.empty()) return;
  // The swap keeps an EndOfFrame awaited during this pass out of the loop; it runs on the next
  // call. Unlike RunDue, this makes no frame test, so a wait queued earlier in the same frame
  // resumes now.
  endWaiting_.swap(endOfFrame_);
  for (Wait& wait : endWaiting_) Resume(wait.record, wait.handle);
  endWaiting_.clear();
}

// The awaitables.

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
  // The due time is absolute, fixed when the wait begins: 0.5 seconds awaited at game time 3.0 is
  // due at 3.5.
  Engine& engine = Engine::Current();
  engine.scheduler().QueueWait(h, Scheduler::WaitKind::GameTime,
                               engine.time().exactTime + static_cast<double>(seconds));
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) const {
  Engine& engine = Engine::Current();
  engine.scheduler().QueueWait(h, Scheduler::WaitKind::RealTime,
                               engine.time().exactUnscaledTime + static_cast<double>(seconds));
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
  Engine::Current().scheduler().QueueWait(h, Scheduler::WaitKind::NextFrame, 0);
}

void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
  Engine::Current().scheduler().QueueEndOfFrame(h);
}

void QueueUntil(std::coroutine_handle<> h, std::function<bool()> predicate) {
  // The 0 is a placeholder for the due time, which IsReady does not read for this kind; it calls
  // the predicate instead.
  Engine::Current().scheduler().QueueWait(h, Scheduler::WaitKind::Until, 0, std::move(predicate));
}

}  // namespace minihub
