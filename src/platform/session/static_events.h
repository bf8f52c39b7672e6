// The registry of static events, so the console can watch them by name.
//
// Once, in the .cpp of the class that defines the event:
//   MINIHUB_STATIC_EVENT(RewardedVideoController, OnCurrencyChange);
// While watched ("watch OnCurrencyChange"), every raise prints "[event-raised] OnCurrencyChange
// 250" to the transcript, in order with the log, from whichever thread raises it. A watch lasts
// until unwatched, across new app processes and across code that empties the event's list
// (Refresh puts the watcher back; the runner calls it after every command and frame).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/session/console_values.h"
#include "platform/session/session_commands.h"

namespace minihub {

class StaticEvents {
 public:
  struct Entry {
    std::string owner;  // the defining class
    std::string name;
    std::function<void()> subscribe;    // adds the watcher unless it is there
    std::function<void()> unsubscribe;  // removes it
    bool watched = false;
  };

  static StaticEvents& Instance();

  template <class... Args>
  bool Register(const char* owner, const char* name, Event<Args...>& event) {
    auto entry = std::make_unique<Entry>();
    Entry* self = entry.get();
    auto watcher = [self] {
      return Delegate<void(Args...)>::Bind(self, [self](Args... args) {
        std::string line = "[event-raised] " + self->name;
        ((line += " " + ConsoleText(args)), ...);
        Transcript::Print(line);
      });
    };
    entry->owner = owner;
    entry->name = name;
    entry->subscribe = [&event, watcher] {
      auto handler = watcher();
      auto list = event.Snapshot();
      for (const auto& h : *list)
        if (h == handler) return;
      event.Subscribe(handler);
    };
    entry->unsubscribe = [&event, watcher] { event.Unsubscribe(watcher()); };
    entries_.push_back(std::move(entry));
    return true;
  }

  // By "Name" or "Owner.Name"; null with a reason when unknown or ambiguous.
  Entry* Find(const std::string& name, std::string* problem);
  std::vector<std::string> Names() const;  // "Owner.Name", in name order
  // Subscribes the watcher again to every watched event that lost it.
  void Refresh();
  // Ends every watch (a session ends).
  void UnwatchAll();

 private:
  std::vector<std::unique_ptr<Entry>> entries_;
};

#define MINIHUB_STATIC_EVENT(Owner, Name)                                  \
  [[maybe_unused]] static const bool minihubStaticEvent_##Owner##_##Name = \
      ::minihub::StaticEvents::Instance().Register(#Owner, #Name, Owner::Name)

}  // namespace minihub
