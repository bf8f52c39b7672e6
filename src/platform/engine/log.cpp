/*
 * Passes each message to the registered sinks under one global mutex, and implements sinks for a
 * stdio stream, a file and memory. The registry holds plain pointers and owns none of them. Since
 * the mutex is held during the sinks' Write calls and is not recursive, a sink must not log, add
 * or remove sinks from inside Write.
 */
#include "platform/engine/log.h"

#include <algorithm>

namespace minihub {
namespace {

struct Sinks {
  std::mutex mutex;
  std::vector<LogSink*> list;
};

Sinks& AllSinks() {
  // Created on first use, so logging works even from another file's static initialisation.
  static Sinks sinks;
  return sinks;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, std::string_view text) {
  Sinks& sinks = AllSinks();
  std::lock_guard lock(sinks.mutex);
  // Calling under the lock means that once RemoveSink returns, no Write to that sink is still
  // running.
  for (LogSink* sink : sinks.list) sink->Write(level, text);
}

void Log::AddSink(LogSink* sink) {
  Sinks& sinks = AllSinks();
  std::lock_guard lock(sinks.mutex);
  sinks.list.push_back(sink);
}

void Log::RemoveSink(LogSink* sink) {
  Sinks& sinks = AllSinks();
  std::lock_guard lock(sinks.mutex);
  // Removes every entry for this pointer, even if it was added twice; an unknown sink changes
  // nothing.
  std::erase(sinks.list, sink);
}

void ConsoleSink::Write(LogLevel level, std::string_view text) {
  std::string line = "[" + std::string(LogLevelName(level)) + "] ";
  line.append(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stream_);
  std::fflush(stream_);
}

// Append mode keeps earlier content. A failed open does not throw; Write then drops its messages.
FileSink::FileSink(const std::filesystem::path& path) : out_(path, std::ios::app) {}

void FileSink::Write(LogLevel level, std::string_view text) {
  if (!out_.is_open()) return;
  out_ << '[' << LogLevelName(level) << "] " << text << '\n';
  out_.flush();
}

LogCapture::LogCapture() {
  Log::AddSink(this);
}
LogCapture::~LogCapture() {
  // Runs before the members are destroyed, so no other thread can append to a dead list.
  Log::RemoveSink(this);
}

void LogCapture::Write(LogLevel level, std::string_view text) {
  // The registry's lock orders writers only; this one also covers readers such as Entries.
  std::lock_guard lock(mutex_);
  entries_.emplace_back(level, std::string(text));
}

std::vector<LogCapture::Entry> LogCapture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

std::vector<std::string> LogCapture::Texts() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& [level, text] : entries_) texts.push_back(text);
  return texts;
}

std::vector<std::string> LogCapture::Texts(LogLevel wanted) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const auto& [level, text] : entries_)
    if (level == wanted) texts.push_back(text);
  return texts;
}

bool LogCapture::Contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  // Compares whole messages: "Ads" does not match "Ads initialized".
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.second == text; });
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

}  // namespace minihub
