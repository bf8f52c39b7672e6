#include "platform/session/static_events.h"

#include <algorithm>

namespace minihub {

StaticEvents& StaticEvents::Instance() {
  static StaticEvents events;
  return events;
}

StaticEvents::Entry* StaticEvents::Find(const std::string& name, std::string* problem) {
  std::vector<Entry*> found;
  for (const auto& entry : entries_)
    if (entry->name == name || entry->owner + "." + entry->name == name)
      found.push_back(entry.get());
  if (found.size() == 1) return found[0];
  if (problem != nullptr) {
    if (found.empty()) {
      *problem = "there is no static event \"" + name + "\" (watch lists them)";
    } else {
      *problem = "\"" + name + "\" is ambiguous: name one of";
      for (Entry* entry : found) *problem += " " + entry->owner + "." + entry->name;
    }
  }
  return nullptr;
}

std::vector<std::string> StaticEvents::Names() const {
  std::vector<std::string> names;
  for (const auto& entry : entries_) names.push_back(entry->owner + "." + entry->name);
  // Entries stand in registration order, which can vary between builds, so the list is sorted.
  std::sort(names.begin(), names.end());
  return names;
}

void StaticEvents::Refresh() {
  // Calling this often is harmless, since subscribe returns early when the watcher is still in the
  // event's list.
  for (const auto& entry : entries_)
    if (entry->watched) entry->subscribe();
}

void StaticEvents::UnwatchAll() {
  for (const auto& entry : entries_)
    if (entry->watched) {
      entry->unsubscribe();
      entry->watched = false;
    }
}

}  // namespace minihub
