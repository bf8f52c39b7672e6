#include "platform/session/console_state.h"

namespace minihub {

ConsoleState& ConsoleState::Instance() {
  static ConsoleState instance;
  return instance;
}

void ConsoleState::Add(Entry entry) {
  entries_.push_back(std::move(entry));
}

std::vector<const ConsoleState::Entry*> ConsoleState::For(const Component& component) const {
  std::vector<const Entry*> found;
  for (const Entry& entry : entries_)
    if (entry.fits(component)) found.push_back(&entry);
  return found;
}

const ConsoleState::Entry* ConsoleState::Find(const Component& component, std::string_view type,
                                              std::string_view field) const {
  for (const Entry& entry : entries_)
    if (entry.field == field &&
        (type.empty() || type == entry.typeName || type == component.TypeName()) &&
        entry.fits(component))
      return &entry;
  return nullptr;
}

}  // namespace minihub
