#include "platform/engine/component.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace minihub {

Component::~Component() = default;

Engine& Component::engine() const {
  return Engine::Current();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already changed when the object re-evaluates its state. Without an object only the
  // flag is kept.
  if (object_ != nullptr) object_->RefreshActive();
}

std::string Component::TypeName() const {
  if (registeredName_ != nullptr) return registeredName_;
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // The text is copied before the demangler's buffer is freed; if demangling fails, the mangled
  // name is used.
  std::string name = status == 0 && demangled ? demangled : mangled;
  std::free(demangled);
  // "minihub::LockItem" and "(anonymous namespace)::Helper" read as the class name alone.
  if (size_t colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
  return name;
}

void Component::StartTask(Task task, std::string name) {
  if (!task.valid() || dying_ || destroyed_) return;
  engine().scheduler().Start(*this, std::move(task), std::move(name));
}

void Component::StopTask(std::string_view name) {
  // Matching records leave tasks_ before any is stopped, so a change to tasks_ during Stop cannot
  // upset the loop. The shared pointers here keep them alive meanwhile. Several tasks may share a
  // name, and all of them stop.
  std::vector<std::shared_ptr<TaskRecord>> stopping;
  std::erase_if(tasks_, [&](const std::shared_ptr<TaskRecord>& record) {
    if (record->name != name) return false;
    stopping.push_back(record);
    return true;
  });
  for (auto& record : stopping) engine().scheduler().Stop(*record);
}

void Component::StopAllTasks() {
  std::vector<std::shared_ptr<TaskRecord>> stopping;
  // After the swap, a task added to tasks_ while the others stop is not touched by this loop.
  stopping.swap(tasks_);
  for (auto& record : stopping) engine().scheduler().Stop(*record);
}

bool Component::IsTaskRunning(std::string_view name) const {
  return std::any_of(tasks_.begin(), tasks_.end(),
                     [&](const auto& record) { return record->name == name; });
}

void Component::ForgetTask(const TaskRecord* record) {
  // Compared by address because names can repeat; an unknown record changes nothing.
  std::erase_if(tasks_, [&](const auto& r) { return r.get() == record; });
}

void Component::Invoke(std::string name, std::function<void()> method, float delaySeconds) {
  if (dying_ || destroyed_) return;
  invoked_ = true;
  engine().scheduler().Invoke(*this, std::move(name), std::move(method), delaySeconds, 0, false);
}

void Component::InvokeRepeating(std::string name, std::function<void()> method, float delaySeconds,
                                float periodSeconds) {
  if (dying_ || destroyed_) return;
  invoked_ = true;
  engine().scheduler().Invoke(*this, std::move(name), std::move(method), delaySeconds,
                              periodSeconds, true);
}

void Component::CancelInvoke(std::string_view name) {
  engine().scheduler().CancelInvoke(*this, name);
}

void Component::CancelInvoke() {
  engine().scheduler().CancelAllInvokes(*this);
}

bool Component::IsInvoking(std::string_view name) const {
  return Engine::Current().scheduler().IsInvoking(*this, name);
}

}  // namespace minihub
