// The registry of platform services (web view, SDK simulations, input, ...), one per type.
//
//   engine.services().Provide<AdNetwork>(std::make_shared<SimulatedAdNetwork>());
//   if (AdNetwork* ads = engine.services().Get<AdNetwork>()) ...
//
// The table may be reached from any thread (the network-time check runs on callers' threads): a
// mutex guards it. Services are built and destroyed outside the lock, so their constructors and
// destructors may use the table too. What a service does when called from another thread is its
// own affair.
#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace minihub {

class Services {
 public:
  template <class T>
  void Provide(std::shared_ptr<T> service) {
    std::shared_ptr<void> replaced = std::move(service);  // the old one ends after the lock
    std::lock_guard lock(mutex_);
    services_[std::type_index(typeid(T))].swap(replaced);
  }
  // Provides `service` unless a service of type T is there already, and returns the one that
  // stays: of two threads that race to provide one, both get the first.
  template <class T>
  T& ProvideIfAbsent(std::shared_ptr<T> service) {
    std::shared_ptr<void> offered = std::move(service);  // the unused one ends after the lock
    std::lock_guard lock(mutex_);
    auto it = services_.try_emplace(std::type_index(typeid(T)), std::move(offered)).first;
    return *static_cast<T*>(it->second.get());
  }
  template <class T>
  T* Get() const {
    std::lock_guard lock(mutex_);
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // The service of type T, created with its default constructor on first use.
  template <class T>
  T& GetOrCreate() {
    if (T* existing = Get<T>()) return *existing;
    return ProvideIfAbsent(std::make_shared<T>());
  }
  void Clear() {
    std::unordered_map<std::type_index, std::shared_ptr<void>> gone;
    std::lock_guard lock(mutex_);
    gone.swap(services_);
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace minihub
