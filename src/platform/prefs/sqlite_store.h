// The on-disk KeyValueStore: one SQLite file in WAL mode, created by the app at start-up and
// used from the frame thread.
//
// Every value is loaded into an in-memory mirror when the store opens, so reads never touch
// the disk. A setter returns once its row is committed to the write-ahead log, which survives
// the process being killed at any moment; a transaction (BeginTransaction / CommitTransaction,
// through StoreTransaction) commits its writes together. A file that is not a readable store is
// moved aside (never deleted), the fault is logged and the store starts empty. A file that can
// be read but not written (a read-only folder or file system, a full disk, another program
// holding the folder's lock) is opened read-only: its values show, and every change lasts for
// this run only, with an error for each key that could not be saved. If the file cannot be
// opened at all, values live in memory for this run and the fault is logged.
//
// One program at a time: the store holds an exclusive lock on "<file>.lock" while it is open
// (StoreLock; in the browser, the lock its page holds, one tab at a time), and a second store on
// the same file (another copy of the app on the same data folder, another tab of the page) opens
// read-only instead of overwriting the first one's values.
//
// Checkpoints (folding the log into the main file) sync files, and a write issued during a
// sync can wait in the kernel for milliseconds. So they run on a thread of the store's own with
// a second connection, when writes pause (5 ms without a commit), at most a few times a second;
// a checkpoint that folded everything also empties the log. Writes without a single pause get
// passive checkpoints one after another once the log passes 1.5 MB, which never hold the
// writer, and at 2 MB the log is folded and restarted while the writer waits for the fold's
// syncs: a few milliseconds, once every few thousand writes. That cap keeps the reopen after a
// kill (which reads the whole log) short. Should the checkpointer fall behind (a machine too busy
// to run its thread), the writer folds the log itself at 3 MB.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "platform/portable/store_lock.h"
#include "platform/prefs/key_value_store.h"
#include "platform/prefs/pref_map.h"

struct sqlite3;
struct sqlite3_stmt;

namespace minihub {

class SqliteStore final : public KeyValueStore {
 public:
  explicit SqliteStore(std::filesystem::path path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  // Folds the write-ahead log into the main file now.
  void Flush() override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  std::vector<Entry> Keys() const override;

  std::filesystem::path FilePath() const override { return path_; }
  const std::filesystem::path& Path() const { return path_; }
  // False when the file could not be opened for writing: values then last for this run only.
  bool IsPersistent() const { return db_ != nullptr; }
  // True when the file's values were read but it cannot be written (see above).
  bool IsReadOnly() const { return readOnly_; }

 private:
  struct DbCloser {
    void operator()(sqlite3* db) const;
  };
  struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Db = std::unique_ptr<sqlite3, DbCloser>;
  using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
  struct OpenResult;

  void Open();
  OpenResult TryOpen();
  OpenResult TryOpenReadOnly();
  OpenResult CheckOwnership(sqlite3* db, bool& fresh);
  OpenResult Prepare();
  OpenResult LoadMirror();
  void Close();
  int Step(sqlite3_stmt* statement);
  void FoldLog();
  template <typename BindValue>
  void Save(std::string_view key, bool known, const BindValue& bindValue);
  void Write(sqlite3_stmt* statement, std::string_view key);
  void NotSaved(std::string_view key);
  // True when the file already holds this value for the key, so a write would change nothing.
  bool FileHolds(std::string_view key, int32_t value) const;
  bool FileHolds(std::string_view key, float value) const;
  bool FileHolds(std::string_view key, std::string_view value) const;

  void StartCheckpointer();
  void StopCheckpointer();
  void CheckpointLoop();
  struct CheckpointResult;
  CheckpointResult Checkpoint(sqlite3* db, int mode);
  static int OnCommit(void* self, sqlite3* db, const char* name, int walFrames);
  void Wake();
  void SleepUntilWritten(uint64_t checkpointed);

  std::filesystem::path path_;
  std::string pathText_;
  PrefMap mirror_;

  Db db_;
  Statement update_;
  Statement upsert_;
  Statement delete_;
  Statement deleteAll_;
  Statement begin_;
  Statement commit_;
  int transactionDepth_ = 0;
  bool inTransaction_ = false;  // the outermost BEGIN succeeded
  // False once a write failed to reach the file: from then on the mirror may hold values the
  // file lacks, and every setter writes through again.
  bool fileMatchesMirror_ = true;

  bool readOnly_ = false;
  std::set<std::string, std::less<>> unsavedKeys_;  // reported once each
  // Released after the destructor closed the file.
  StoreLock lock_;

  // Checkpointer: its own connection, used on its thread only.
  Db checkpointDb_;
  std::thread checkpointThread_;
  std::mutex checkpointMutex_;  // one checkpoint at a time (thread or Flush)
  std::mutex wakeMutex_;        // the checkpointer's timed waits; the writer never takes it
  std::condition_variable wake_;
  std::atomic<bool> stop_{false};        // set under wakeMutex_
  std::atomic<uint32_t> wakes_{0};       // bumped to wake the sleeping checkpointer
  std::atomic<uint64_t> commits_{0};     // commits since open
  std::atomic<bool> idle_{false};        // the checkpointer sleeps until the next commit
  std::atomic<bool> capReached_{false};  // the log passed its size cap
  std::atomic<bool> longLog_{false};     // the log passed the size where catching up begins
  int capFrames_ = 4096;                 // the cap in pages of this file
  int catchUpFrames_ = 3072;
  int writerFoldFrames_ = 6144;  // the checkpointer is late: the writer folds (FoldLog)
  bool writerFolds_ = false;
};

}  // namespace minihub
