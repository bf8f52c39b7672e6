// The engine's scheduler of tasks and invokes: who waits for what, and resuming them in the
// frame's step 3 (waits and invokes) and step 4 (end of frame). Components reach it through
// StartTask / Invoke; awaitables through Scheduler::Running().
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/task.h"

namespace minihub {

class Component;
class Engine;

// One started task: the root coroutine frame and who owns it.
struct TaskRecord {
  Task task;
  std::string name;
  Component* owner = nullptr;  // not touched once stopped
  std::string ownerType;
  bool running = false;
  bool stopped = false;
};

class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();

  // Lists the task with its owner and runs it at once to its first wait.
  void Start(Component& owner, Task task, std::string name);
  // Destroys the task's frame now, or when it next suspends if it is running.
  void Stop(TaskRecord& record);

  enum class WaitKind { GameTime, RealTime, NextFrame, Until };
  void QueueWait(std::coroutine_handle<> handle, WaitKind kind, double due,
                 std::function<bool()> until = {});
  void QueueEndOfFrame(std::coroutine_handle<> handle);

  void Invoke(Component& owner, std::string name, std::function<void()> method, double delay,
              double period, bool repeating);
  void CancelInvoke(const Component& owner, std::string_view name);
  void CancelAllInvokes(const Component& owner);
  bool IsInvoking(const Component& owner, std::string_view name) const;

  void RunDue();         // frame step 3
  void RunEndOfFrame();  // frame step 4

  // The task being resumed right now (null outside of tasks).
  static TaskRecord* Running();

 private:
  struct Wait {
    std::shared_ptr<TaskRecord> record;
    std::coroutine_handle<> handle;
    WaitKind kind;
    double due;
    int32_t frame;
    std::function<bool()> until;
  };
  struct InvokeEntry {
    Component* owner;
    std::string ownerType;
    std::string name;
    std::function<void()> method;
    double due;
    double period;
    bool repeating;
    int32_t frame;
    bool cancelled = false;
  };

  void Resume(const std::shared_ptr<TaskRecord>& record, std::coroutine_handle<> handle);
  std::shared_ptr<TaskRecord> RunningRecord() const;
  bool IsReady(const Wait& wait) const;

  Engine& engine_;
  std::vector<Wait> waits_;
  std::vector<Wait> endOfFrame_;
  std::vector<Wait> waiting_, kept_, endWaiting_;  // spare buffers of the two lists
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
  std::vector<std::shared_ptr<TaskRecord>> runningStack_;
};

}  // namespace minihub
