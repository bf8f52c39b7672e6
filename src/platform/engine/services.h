// The registry of platform services (web view, SDK simulations, input, ...), one per type.
//
//   engine.services().Provide<AdNetwork>(std::make_shared<SimulatedAdNetwork>());
//   if (AdNetwork* ads = engine.services().Get<AdNetwork>()) ...
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace minihub {

class Services {
 public:
  template <class T>
  void Provide(std::shared_ptr<T> service) {
    services_[std::type_index(typeid(T))] = std::move(service);
  }
  template <class T>
  T* Get() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // The service of type T, created with its default constructor on first use.
  template <class T>
  T& GetOrCreate() {
    if (T* existing = Get<T>()) return *existing;
    auto created = std::make_shared<T>();
    Provide<T>(created);
    return *created;
  }
  void Clear() { services_.clear(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace minihub
