/*
 * Keeps one process-wide list of data table operations that static initializers fill, and finds
 * them by exact type and method name.
 */
#include "platform/ui/data_callables.h"

namespace minihub {

DataCallables& DataCallables::Instance() {
  static DataCallables instance;
  return instance;
}

void DataCallables::Add(Entry entry) {
  entries_.push_back(std::move(entry));
}

// The first match wins over later duplicates. The pointer holds until the next Add, which may move
// the entries.
const DataCallables::Entry* DataCallables::Find(std::string_view typeName,
                                                std::string_view method) const {
  for (const Entry& entry : entries_)
    if (entry.typeName == typeName && entry.method == method) return &entry;
  return nullptr;
}

std::string DataCallables::Entry::Usage() const {
  std::string usage = typeName + "." + method;
  for (const std::string& parameter : parameters) usage += " " + parameter;
  return usage;
}

}  // namespace minihub
