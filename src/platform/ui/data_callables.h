// Callable operations of data tables (the records under content/data/), for the console's
// `call FILE Type.Operation ARGS`: a table is named by its content path and read as the type
// the operation is declared for, as the component that holds it would read it. Declared once,
// next to the record:
//   MINIHUB_DATA_CALLABLE(LockItemDataScriptable, GetDataByIndex);
//
//   call data/menu_items.json LockItemDataScriptable.GetDataByIndex 2
// Arguments read and results print as for a component's operations (console_values.h).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/asset_database.h"
#include "platform/session/console_values.h"

namespace minihub {

class DataCallables {
 public:
  struct Entry {
    std::string typeName;
    std::string method;
    std::vector<std::string> parameters;  // type labels, for usage texts
    // The table at a content path, read as this entry's type; throws ContentError.
    std::function<std::shared_ptr<const void>(AssetDatabase&, const std::string& path)> load;
    // Reads the words as the parameters and runs the operation on a loaded table.
    std::function<std::optional<std::string>(const void* table, const std::vector<std::string>&,
                                             ConsoleReading&)>
        call;
    std::string Usage() const;  // "Type.Method int"
  };

  static DataCallables& Instance();

  template <auto Member>
  bool Register(const char* typeName, const char* method) {
    Add(MakeEntry<Member>(typeName, method, Member));
    return true;
  }

  const Entry* Find(std::string_view typeName, std::string_view method) const;
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  template <auto Member, class R, class T, class... Args>
  static Entry MakeEntry(const char* typeName, const char* method, R (T::*)(Args...) const) {
    static_assert(HasFieldTable<T>, "a data record with a field table");
    Entry entry;
    entry.typeName = typeName;
    entry.method = method;
    (entry.parameters.push_back(ConsoleTypeLabel<Args>()), ...);
    entry.load = [](AssetDatabase& assets, const std::string& path) {
      return std::static_pointer_cast<const void>(assets.RequireData<T>(path));
    };
    entry.call = [](const void* table, const std::vector<std::string>& words,
                    ConsoleReading& reading) -> std::optional<std::string> {
      const T& target = *static_cast<const T*>(table);
      return ConsoleCall<R, Args...>(
          [&target](auto&&... arguments) -> R {
            return (target.*Member)(std::forward<decltype(arguments)>(arguments)...);
          },
          words, reading);
    };
    return entry;
  }

  void Add(Entry entry);
  std::vector<Entry> entries_;
};

// A const operation of a data record.
#define MINIHUB_DATA_CALLABLE(Type, Method)                                  \
  [[maybe_unused]] static const bool minihubDataCallable_##Type##_##Method = \
      ::minihub::DataCallables::Instance().Register<&Type::Method>(#Type, #Method)

}  // namespace minihub
