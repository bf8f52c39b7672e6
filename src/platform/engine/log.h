// The app's log: three levels, plain text messages, any number of sinks.
//
//   Log::Info("Ads initialized");
//   LogCapture capture;            // tests: everything logged while it lives
//   EXPECT_EQ(capture.Texts(), ...);
//
// Every function here is safe to call from any thread; sinks are called one at a time.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace minihub {

enum class LogLevel { Info, Warning, Error };

// "info", "warning", "error".
std::string_view LogLevelName(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view text) = 0;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // The sink stays registered until RemoveSink; the caller keeps it alive until then.
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
};

// Writes "[level] text" lines to a stdio stream (stdout by default).
class ConsoleSink : public LogSink {
 public:
  explicit ConsoleSink(std::FILE* stream = stdout) : stream_(stream) {}
  void Write(LogLevel level, std::string_view text) override;

 private:
  std::FILE* stream_;
};

// Appends "[level] text" lines to a file, flushed per line.
class FileSink : public LogSink {
 public:
  explicit FileSink(const std::filesystem::path& path);
  bool IsOpen() const { return out_.is_open(); }
  void Write(LogLevel level, std::string_view text) override;

 private:
  std::ofstream out_;
};

// Registers itself for its lifetime and keeps every (level, text) pair logged meanwhile.
class LogCapture : public LogSink {
 public:
  using Entry = std::pair<LogLevel, std::string>;

  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(LogLevel level, std::string_view text) override;

  std::vector<Entry> Entries() const;
  std::vector<std::string> Texts() const;
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(std::string_view text) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};

}  // namespace minihub
