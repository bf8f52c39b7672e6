#include "platform/prefs/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/engine/log.h"
#include "platform/portable/bit_cast.h"
#include "platform/portable/rename_no_replace.h"
#include "platform/portable/store_lock.h"
#include "platform/portable/threads.h"
#include "platform/prefs/sqlite_memory.h"

namespace minihub {
namespace {

// Marks a file as ours, so someone else's SQLite file is never taken for a store.
constexpr int32_t kApplicationId = 0x4D485046;
constexpr int32_t kFormatVersion = 1;

// Value column contents by type. Floats are kept as their 32-bit pattern in an integer:
// SQLite turns a NaN REAL into NULL, and the pattern round-trips every float bit-exactly.
constexpr int kIntType = static_cast<int>(PrefType::Int);
constexpr int kFloatType = static_cast<int>(PrefType::Float);
constexpr int kStringType = static_cast<int>(PrefType::String);

constexpr int kBusyTimeoutMs = 2000;
// A pause in writes this long is the moment to fold the log into the main file.
constexpr auto kQuiet = std::chrono::milliseconds(5);
// Least time between two checkpoints: under a steady stream of writes (one a frame) the log
// is folded a few times a second, not at every pause.
constexpr auto kCheckpointGap = std::chrono::milliseconds(250);
// Log size at which the log is folded and restarted even while writes go on. Reopening after a
// kill reads the whole log, one read per page (recovery), so the cap bounds that time: a few
// milliseconds a megabyte. Only a writer that never pauses gets here; the fold then holds it
// back for its two syncs.
constexpr int64_t kCapBytes = 2 << 20;
// From this size on, a writer that does not pause gets passive checkpoints one after another,
// which copy most of the log into the main file before the cap while the writer goes on.
constexpr int64_t kCatchUpBytes = 3 << 19;
// A log this long means the checkpointer is late (a busy machine keeps its thread off the
// processor): the writer then folds the log itself after its commit, so the bound holds
// whatever the scheduling.
constexpr int64_t kWriterFoldBytes = 3 << 20;
// Pages of a new store. A commit appends one page of the table to the log, so small pages keep
// the log (and the bytes written per write) small; older stores keep the size they have.
constexpr const char* kNewStorePageSize = "PRAGMA page_size = 512";
// What a log is cut back to when it restarts.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit = 4194304";

const char* const kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  type INTEGER NOT NULL CHECK(type BETWEEN 0 AND 2),"
    "  value ANY NOT NULL"
    ") STRICT, WITHOUT ROWID;"
    "PRAGMA application_id = 1296584774;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
static_assert(kApplicationId == 1296584774 && kFormatVersion == 1, "keep kCreateSchema in step");

// A key the mirror holds already is nearly always in the file: the update finds its row at
// once, where the upsert first tries to insert one. The upsert saves every other key.
const char* const kUpdate = "UPDATE prefs SET type = ?2, value = ?3 WHERE key = ?1";
const char* const kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

bool IsDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ErrorText(sqlite3* db, int rc) {
  if (db != nullptr && sqlite3_errcode(db) == rc) return sqlite3_errmsg(db);
  return sqlite3_errstr(rc);
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // A null pointer would bind SQL NULL; an empty view may carry one.
  sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                      SQLITE_UTF8);
}

std::string Timestamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
  return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
  std::filesystem::path result = path;
  result += suffix;
  return result;
}

// Moves the file and its journal files to "<file>.corrupt-<UTC time>[-n]"; a moved file can
// still be opened together with its log.
std::error_code MoveAside(const std::filesystem::path& path, std::filesystem::path& moved) {
  const std::string stamp = ".corrupt-" + Timestamp();
  std::error_code error;
  for (int attempt = 1; attempt <= 100; ++attempt) {
    moved = WithSuffix(path, attempt == 1 ? stamp : stamp + "-" + std::to_string(attempt));
    error = RenameNoReplace(path, moved);
    if (error != std::errc::file_exists) break;
  }
  if (error) return error;
  for (const char* journal : {"-wal", "-shm"}) {
    std::filesystem::path from = WithSuffix(path, journal);
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::symlink_status(from, missing))) continue;
    error = RenameNoReplace(from, WithSuffix(moved, journal));
    if (error) return error;
  }
  return {};
}

void RemoveEmptyJournals(const std::filesystem::path& path) {
  for (const char* journal : {"-wal", "-shm"}) {
    std::error_code error;
    std::filesystem::path file = WithSuffix(path, journal);
    if (std::filesystem::file_size(file, error) == 0 && !error)
      std::filesystem::remove(file, error);
  }
}

// A path as the path part of a file: URI.
std::string UriPath(std::string_view path) {
  std::string uri;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

// The writer waits for a checkpoint's lock in short steps (the default handler sleeps a
// whole millisecond or more at its first retry).
int WaitBriefly(void*, int attempt) {
  constexpr int kStepUs = 50;
  if (attempt * kStepUs >= kBusyTimeoutMs * 1000) return 0;
  std::this_thread::sleep_for(std::chrono::microseconds(kStepUs));
  return 1;
}

}  // namespace

struct SqliteStore::OpenResult {
  enum class Kind { Ok, NotAStore, Failed };
  Kind kind = Kind::Ok;
  std::string reason;
  int code = SQLITE_OK;

  bool ok() const { return kind == Kind::Ok; }
  static OpenResult NotAStore(std::string reason) { return {Kind::NotAStore, std::move(reason)}; }
  static OpenResult Failed(std::string reason) { return {Kind::Failed, std::move(reason)}; }
  // Damage means the file is not a store; anything else (locked, no space, no access) means
  // it could not be read now, and it must be left alone.
  static OpenResult FromCode(sqlite3* db, int rc) {
    OpenResult result = IsDamage(rc) ? NotAStore(ErrorText(db, rc)) : Failed(ErrorText(db, rc));
    result.code = rc;
    return result;
  }
  // Locked by another connection: reading would wait for the same lock.
  bool Busy() const { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }
};

struct SqliteStore::CheckpointResult {
  bool ok = false;
  int logFrames = 0;
  int foldedFrames = 0;
};

void SqliteStore::DbCloser::operator()(sqlite3* db) const {
  sqlite3_close(db);
}

void SqliteStore::StatementFinalizer::operator()(sqlite3_stmt* statement) const {
  sqlite3_finalize(statement);
}

SqliteStore::SqliteStore(std::filesystem::path path)
    : path_(std::move(path)), pathText_(path_.string()) {
  InstallRecyclingSqliteMemory();
  Open();
}

SqliteStore::~SqliteStore() {
  StopCheckpointer();
  Close();
}

void SqliteStore::Open() {
  const std::string inMemory = "; values last for this run only";
  const std::string readOnly = "; showing its values, changes last for this run only";
  if (path_.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path_.parent_path(), error);
    if (error) {
      Log::Error("Cannot create the folder of store file " + pathText_ + " (" + error.message() +
                 ")" + inMemory);
      return;
    }
  }

  if (!lock_.Take(pathText_)) {
    const std::string folder = path_.has_parent_path() ? path_.parent_path().string() : ".";
    OpenResult result = TryOpenReadOnly();
    Log::Error("Store folder " + folder + " is in use by " + lock_.Holder() +
               (result.ok() ? readOnly : inMemory));
    return;
  }

  std::error_code unknown;
  const bool hadJournals = std::filesystem::exists(WithSuffix(path_, "-wal"), unknown) ||
                           std::filesystem::exists(WithSuffix(path_, "-shm"), unknown);
  OpenResult result = TryOpen();
  if (result.kind == OpenResult::Kind::NotAStore) {
    Close();
    std::filesystem::path moved;
    if (std::error_code error = MoveAside(path_, moved)) {
      Log::Error("Store file " + pathText_ + " is not a readable store (" + result.reason +
                 ") and could not be moved aside (" + error.message() + ")" + inMemory);
      return;
    }
    Log::Error("Store file " + pathText_ + " is not a readable store (" + result.reason +
               "); moved it to " + moved.string() + " and started an empty store");
    result = TryOpen();
  }
  if (!result.ok()) {
    Close();
    // The failed open's own empty journal files (a full disk lets them be made, not filled)
    // go again: the folder is left as it was found.
    if (!hadJournals) RemoveEmptyJournals(path_);
    // Perhaps it can still be read: a read-only folder or file system, a full disk.
    if (!result.Busy() && TryOpenReadOnly().ok()) {
      Log::Error("Cannot write store file " + pathText_ + " (" + result.reason + ")" + readOnly);
      return;
    }
    Log::Error("Cannot open store file " + pathText_ + " (" + result.reason + ")" + inMemory);
    return;
  }
  StartCheckpointer();
}

// Reads every value of a file that cannot be written, and closes it again. Never changes or
// moves the file, whatever it holds.
SqliteStore::OpenResult SqliteStore::TryOpenReadOnly() {
  mirror_.Clear();
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(pathText_.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) return OpenResult::Failed(ErrorText(raw, rc));
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  bool fresh = false;
  OpenResult result = CheckOwnership(raw, fresh);
  std::error_code missing;
  const std::uintmax_t logSize = std::filesystem::file_size(WithSuffix(path_, "-wal"), missing);
  if (!result.ok() && (missing || logSize == 0)) {
    // A log-mode file in a folder where its index cannot be made (read-only, or a full disk).
    // With no log beside it, or an empty one (a failed open on a full disk leaves one), the
    // main file holds everything: read it as a file that nobody changes.
    raw = nullptr;
    rc = sqlite3_open_v2(("file:" + UriPath(pathText_) + "?immutable=1").c_str(), &raw,
                         SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) return OpenResult::Failed(ErrorText(raw, rc));
    result = CheckOwnership(raw, fresh);
  }
  if (result.ok() && !fresh) {
    db_ = std::move(db);
    result = LoadMirror();
    db = std::move(db_);
  }
  if (!result.ok()) {
    mirror_.Clear();
    return result;
  }
  readOnly_ = true;
  return {};
}

// Is the file one of ours (or an empty one, `fresh`), and undamaged?
SqliteStore::OpenResult SqliteStore::CheckOwnership(sqlite3* db, bool& fresh) {
  auto queryInt = [db](const char* sql, int64_t& out) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (code != SQLITE_OK) return OpenResult::FromCode(db, code);
    code = sqlite3_step(raw);
    if (code != SQLITE_ROW) return OpenResult::FromCode(db, code);
    out = sqlite3_column_int64(raw, 0);
    return OpenResult{};
  };
  int64_t applicationId = 0;
  int64_t version = 0;
  int64_t objects = 0;
  for (auto [sql, out] : {std::pair{"PRAGMA application_id", &applicationId},
                          std::pair{"PRAGMA user_version", &version},
                          std::pair{"SELECT count(*) FROM sqlite_schema", &objects}}) {
    if (OpenResult result = queryInt(sql, *out); !result.ok()) return result;
  }
  fresh = applicationId == 0 && version == 0 && objects == 0;
  if (fresh) return {};
  if (applicationId != kApplicationId) return OpenResult::NotAStore("it holds other data");
  if (version != kFormatVersion) {
    return OpenResult::NotAStore("unknown store format " + std::to_string(version));
  }
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
  Statement check(raw);
  if (rc == SQLITE_OK) rc = sqlite3_step(raw);
  if (rc != SQLITE_ROW) return OpenResult::FromCode(db, rc);
  auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
  if (verdict == nullptr || std::strcmp(verdict, "ok") != 0) {
    return OpenResult::NotAStore(std::string("damaged: ") + (verdict ? verdict : "?"));
  }
  return {};
}

SqliteStore::OpenResult SqliteStore::TryOpen() {
  mirror_.Clear();
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(pathText_.c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  db_.reset(db);  // a handle comes back even on failure
  if (rc != SQLITE_OK) return OpenResult::Failed(ErrorText(db, rc));
  sqlite3_busy_handler(db, &WaitBriefly, nullptr);
  // Until the file is known to be ours, closing must leave it exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  bool fresh = false;
  if (OpenResult result = CheckOwnership(db, fresh); !result.ok()) return result;

  // A commit reaches the log file before it returns, so a killed process loses nothing. The
  // writer never syncs: its only sync would be the log header's after a restart of the log,
  // milliseconds on a phone's flash. The checkpointer syncs the log before folding it. Set
  // before the switch to the log, so that creating a store syncs nothing either.
  rc = sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return OpenResult::FromCode(db, rc);
  if (fresh) {
    rc = sqlite3_exec(db, kNewStorePageSize, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return OpenResult::FromCode(db, rc);
  }
  rc = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return OpenResult::FromCode(db, rc);
  rc = sqlite3_exec(db, kJournalSizeLimit, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return OpenResult::FromCode(db, rc);
  if (fresh) {
    rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      OpenResult result = OpenResult::FromCode(db, rc);
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return result;
    }
  }
  if (OpenResult result = Prepare(); !result.ok()) return result;
  if (OpenResult result = LoadMirror(); !result.ok()) return result;

  sqlite3_stmt* pageSize = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &pageSize, nullptr) == SQLITE_OK &&
      sqlite3_step(pageSize) == SQLITE_ROW && sqlite3_column_int(pageSize, 0) > 0) {
    capFrames_ = static_cast<int>(kCapBytes / sqlite3_column_int(pageSize, 0));
    catchUpFrames_ = static_cast<int>(kCatchUpBytes / sqlite3_column_int(pageSize, 0));
    writerFoldFrames_ = static_cast<int>(kWriterFoldBytes / sqlite3_column_int(pageSize, 0));
  }
  sqlite3_finalize(pageSize);

  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  // Replaces the automatic checkpoint, which would stall a write for milliseconds.
  sqlite3_wal_hook(db, &SqliteStore::OnCommit, this);
  return {};
}

SqliteStore::OpenResult SqliteStore::Prepare() {
  for (auto [sql, statement] :
       {std::pair{kUpdate, &update_}, std::pair{kUpsert, &upsert_},
        std::pair{"DELETE FROM prefs WHERE key = ?1", &delete_},
        std::pair{"DELETE FROM prefs", &deleteAll_}, std::pair{"BEGIN IMMEDIATE", &begin_},
        std::pair{"COMMIT", &commit_}}) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement->reset(raw);
    // Our mark on a file without our table: a damaged store.
    if (rc == SQLITE_ERROR) return OpenResult::NotAStore(sqlite3_errmsg(db_.get()));
    if (rc != SQLITE_OK) return OpenResult::FromCode(db_.get(), rc);
  }
  return {};
}

SqliteStore::OpenResult SqliteStore::LoadMirror() {
  sqlite3* db = db_.get();
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &raw, nullptr);
  Statement select(raw);
  if (rc == SQLITE_ERROR) return OpenResult::NotAStore(sqlite3_errmsg(db));
  if (rc != SQLITE_OK) return OpenResult::FromCode(db, rc);

  int unreadable = 0;
  std::string firstUnreadable;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    std::string_view key(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)),
                         static_cast<std::size_t>(sqlite3_column_bytes(raw, 0)));
    const int type = sqlite3_column_int(raw, 1);
    const int storage = sqlite3_column_type(raw, 2);
    const int64_t number = sqlite3_column_int64(raw, 2);
    bool read = false;
    if (type == kIntType && storage == SQLITE_INTEGER &&
        number >= std::numeric_limits<int32_t>::min() &&
        number <= std::numeric_limits<int32_t>::max()) {
      mirror_.SetInt(key, static_cast<int32_t>(number));
      read = true;
    } else if (type == kFloatType && storage == SQLITE_INTEGER && number >= 0 &&
               number <= std::numeric_limits<uint32_t>::max()) {
      mirror_.SetFloat(key, BitCast<float>(static_cast<uint32_t>(number)));
      read = true;
    } else if (type == kStringType && storage == SQLITE_TEXT) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 2));
      mirror_.SetString(key, {text, static_cast<std::size_t>(sqlite3_column_bytes(raw, 2))});
      read = true;
    }
    if (!read && unreadable++ == 0) firstUnreadable = key;
  }
  if (rc != SQLITE_DONE) {
    mirror_.Clear();
    return OpenResult::FromCode(db, rc);
  }
  if (unreadable > 0) {
    Log::Error("Store file " + pathText_ + ": " + std::to_string(unreadable) +
               " value(s) could not be read, first under key \"" + firstUnreadable +
               "\"; they stay in the file and read as defaults");
  }
  return {};
}

void SqliteStore::Close() {
  if (inTransaction_) sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr);
  inTransaction_ = false;
  update_.reset();
  upsert_.reset();
  delete_.reset();
  deleteAll_.reset();
  begin_.reset();
  commit_.reset();
  db_.reset();
}

int32_t SqliteStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return mirror_.GetInt(key, defaultValue);
}

float SqliteStore::GetFloat(std::string_view key, float defaultValue) const {
  return mirror_.GetFloat(key, defaultValue);
}

std::string SqliteStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return mirror_.GetString(key, defaultValue);
}

bool SqliteStore::HasKey(std::string_view key) const {
  return mirror_.Has(key);
}

std::vector<KeyValueStore::Entry> SqliteStore::Keys() const {
  return mirror_.Keys();
}

void SqliteStore::SetInt(std::string_view key, int32_t value) {
  if (FileHolds(key, value)) return;  // no commit for a value the key already holds
  const bool known = mirror_.SetInt(key, value);
  if (!db_) return NotSaved(key);
  Save(key, known, [value](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 2, kIntType);
    sqlite3_bind_int(statement, 3, value);
  });
}

void SqliteStore::SetFloat(std::string_view key, float value) {
  if (FileHolds(key, value)) return;  // no commit for a value the key already holds
  const bool known = mirror_.SetFloat(key, value);
  if (!db_) return NotSaved(key);
  Save(key, known, [value](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 2, kFloatType);
    sqlite3_bind_int64(statement, 3, BitCast<uint32_t>(value));
  });
}

void SqliteStore::SetString(std::string_view key, std::string_view value) {
  if (FileHolds(key, value)) return;  // no commit for a value the key already holds
  const bool known = mirror_.SetString(key, value);
  if (!db_) return NotSaved(key);
  Save(key, known, [value](sqlite3_stmt* statement) {
    sqlite3_bind_int(statement, 2, kStringType);
    BindText(statement, 3, value);
  });
}

bool SqliteStore::FileHolds(std::string_view key, int32_t value) const {
  const PrefMap::Value* held = db_ && fileMatchesMirror_ ? mirror_.Find(key) : nullptr;
  const int32_t* number = held ? std::get_if<int32_t>(held) : nullptr;
  return number && *number == value;
}

bool SqliteStore::FileHolds(std::string_view key, float value) const {
  const PrefMap::Value* held = db_ && fileMatchesMirror_ ? mirror_.Find(key) : nullptr;
  const float* number = held ? std::get_if<float>(held) : nullptr;
  // By bit pattern, as the file keeps it: -0 is not 0, and a NaN is itself.
  return number && BitCast<uint32_t>(*number) == BitCast<uint32_t>(value);
}

bool SqliteStore::FileHolds(std::string_view key, std::string_view value) const {
  const PrefMap::Value* held = db_ && fileMatchesMirror_ ? mirror_.Find(key) : nullptr;
  const std::string* text = held ? std::get_if<std::string>(held) : nullptr;
  return text && *text == value;
}

template <typename BindValue>
void SqliteStore::Save(std::string_view key, bool known, const BindValue& bindValue) {
  if (known) {
    sqlite3_stmt* update = update_.get();
    BindText(update, 1, key);
    bindValue(update);
    // No row changed: an earlier write of the key did not reach the file.
    if (Step(update) == SQLITE_DONE && sqlite3_changes(db_.get()) > 0) return;
  }
  bindValue(upsert_.get());
  Write(upsert_.get(), key);
}

void SqliteStore::DeleteKey(std::string_view key) {
  mirror_.Erase(key);
  if (!db_) return NotSaved(key);
  Write(delete_.get(), key);
}

void SqliteStore::DeleteAll() {
  mirror_.Clear();
  if (!db_) return NotSaved("*");
  if (Step(deleteAll_.get()) != SQLITE_DONE) {
    fileMatchesMirror_ = false;
    Log::Error("Store file " + pathText_ + ": could not delete all keys (" +
               sqlite3_errmsg(db_.get()) + "); the change lasts for this run only");
  }
}

int SqliteStore::Step(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  // The bound texts belong to the caller.
  sqlite3_clear_bindings(statement);
  if (writerFolds_ && !inTransaction_) FoldLog();
  return rc;
}

// The writer's own fold, with the syncs a fold needs (its connection does not sync otherwise).
void SqliteStore::FoldLog() {
  writerFolds_ = false;
  sqlite3* db = db_.get();
  if (sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr) != SQLITE_OK) return;
  Checkpoint(db, SQLITE_CHECKPOINT_RESTART);
  sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
}

void SqliteStore::Write(sqlite3_stmt* statement, std::string_view key) {
  BindText(statement, 1, key);
  if (Step(statement) != SQLITE_DONE) {
    fileMatchesMirror_ = false;
    Log::Error("Store file " + pathText_ + ": could not save key \"" + std::string(key) + "\" (" +
               sqlite3_errmsg(db_.get()) + "); the change lasts for this run only");
  }
}

// A store opened read-only says, once a key, that its change is not kept.
void SqliteStore::NotSaved(std::string_view key) {
  if (!readOnly_ || unsavedKeys_.contains(key)) return;
  unsavedKeys_.emplace(key);
  Log::Error("Store file " + pathText_ + " is read-only: could not save key \"" + std::string(key) +
             "\"; the change lasts for this run only");
}

void SqliteStore::BeginTransaction() {
  if (transactionDepth_++ > 0 || !db_) return;
  const int rc = Step(begin_.get());
  inTransaction_ = rc == SQLITE_DONE;
  if (!inTransaction_) {
    Log::Warning("Store file " + pathText_ + ": could not begin a transaction (" +
                 ErrorText(db_.get(), rc) + "); its writes are saved one by one");
  }
}

void SqliteStore::CommitTransaction() {
  if (transactionDepth_ == 0 || --transactionDepth_ > 0 || !inTransaction_) return;
  inTransaction_ = false;
  const int rc = Step(commit_.get());
  if (rc != SQLITE_DONE) {
    fileMatchesMirror_ = false;  // the rollback takes back writes the mirror keeps
    Log::Error("Store file " + pathText_ + ": could not save a transaction (" +
               ErrorText(db_.get(), rc) + "); its changes last for this run only");
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

void SqliteStore::Flush() {
  if (!db_) return;
  std::lock_guard lock(checkpointMutex_);
  Checkpoint(db_.get(), SQLITE_CHECKPOINT_PASSIVE);
}

SqliteStore::CheckpointResult SqliteStore::Checkpoint(sqlite3* db, int mode) {
  CheckpointResult result;
  int rc = sqlite3_wal_checkpoint_v2(db, nullptr, mode, &result.logFrames, &result.foldedFrames);
  result.ok = rc == SQLITE_OK;
  if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
    Log::Warning("Store file " + pathText_ + ": checkpoint failed (" + sqlite3_errmsg(db) + ")");
  }
  return result;
}

// Runs on the writer's thread after every commit, and never waits: it counts, wakes the
// checkpointer through a futex word when it sleeps, and flags a log past its cap. (Taking a
// mutex here could leave the frame thread waiting for a checkpointer that a busy machine has
// descheduled while it held it.)
int SqliteStore::OnCommit(void* self, sqlite3*, const char*, int walFrames) {
  auto* store = static_cast<SqliteStore*>(self);
  store->commits_.fetch_add(1);
  if (store->idle_.load() && store->idle_.exchange(false)) store->Wake();
  // Unlocked: a lost notification only delays the checkpoint to the end of the current wait.
  if (walFrames >= store->writerFoldFrames_ && store->checkpointThread_.joinable()) {
    store->writerFolds_ = true;  // after this commit's statement returns (FoldLog)
  } else if (walFrames >= store->capFrames_ && !store->capReached_.exchange(true)) {
    store->wake_.notify_one();
  } else if (walFrames >= store->catchUpFrames_ && !store->longLog_.exchange(true)) {
    store->wake_.notify_one();
  }
  return SQLITE_OK;
}

void SqliteStore::Wake() {
  wakes_.fetch_add(1);
  wakes_.notify_one();
}

void SqliteStore::StartCheckpointer() {
  if constexpr (!kHasThreads) {
    // No thread to checkpoint on: writes checkpoint as they go.
    sqlite3_wal_autocheckpoint(db_.get(), 1000);
    return;
  }
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(pathText_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  checkpointDb_.reset(db);
  if (rc == SQLITE_OK) {
    // Short steps here too: the fold at the cap waits for the writer's lock between two
    // writes, and the log grows while it sleeps.
    sqlite3_busy_handler(db, &WaitBriefly, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // A first read attaches the connection to the log.
    rc = sqlite3_exec(db, kJournalSizeLimit, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
  }
  if (rc != SQLITE_OK) {
    Log::Warning("Store file " + pathText_ + ": no background checkpoints (" + ErrorText(db, rc) +
                 "); writes checkpoint as they go");
    checkpointDb_.reset();
    sqlite3_wal_autocheckpoint(db_.get(), 1000);
    return;
  }
  checkpointThread_ = std::thread(&SqliteStore::CheckpointLoop, this);
}

void SqliteStore::StopCheckpointer() {
  if (checkpointThread_.joinable()) {
    {
      std::lock_guard lock(wakeMutex_);
      stop_ = true;
    }
    wake_.notify_one();
    Wake();
    checkpointThread_.join();
  }
  checkpointDb_.reset();
}

// Returns once something was committed after `checkpointed`, or the store closes.
void SqliteStore::SleepUntilWritten(uint64_t checkpointed) {
  for (;;) {
    const uint32_t seen = wakes_.load();
    idle_ = true;
    // A commit counted before idle_ was set has not woken us: look before sleeping.
    if (stop_ || commits_.load() != checkpointed) break;
    wakes_.wait(seen);
  }
  idle_ = false;
}

void SqliteStore::CheckpointLoop() {
  uint64_t checkpointed = commits_.load();
  while (!stop_) {
    SleepUntilWritten(checkpointed);
    std::unique_lock lock(wakeMutex_);
    // Then wait for a pause in the writes, or for the log to grow long without one.
    bool capped = false;
    bool catchingUp = false;
    while (!stop_) {
      const uint64_t seen = commits_.load();
      wake_.wait_for(lock, kQuiet, [&] { return stop_ || capReached_.load() || longLog_.load(); });
      capped = capReached_.exchange(false);
      catchingUp = longLog_.exchange(false);
      if (capped || catchingUp || commits_.load() == seen) break;
    }
    if (stop_) break;
    const uint64_t commits = commits_.load();
    lock.unlock();
    {
      std::lock_guard busy(checkpointMutex_);
      sqlite3* db = checkpointDb_.get();
      if (capped) {
        // Writes never paused: fold the rest (the passive checkpoints below copied most of it)
        // and have the next write restart the log, holding the writer back meanwhile.
        Checkpoint(db, SQLITE_CHECKPOINT_RESTART);
      } else if (catchingUp) {
        // Writes go on: copy what is in the log now, beside them.
        Checkpoint(db, SQLITE_CHECKPOINT_PASSIVE);
      } else if (CheckpointResult done = Checkpoint(db, SQLITE_CHECKPOINT_PASSIVE);
                 done.ok && done.foldedFrames == done.logFrames) {
        // Everything is folded: empty the log too, unless a writer is back already.
        sqlite3_busy_timeout(db, 0);
        Checkpoint(db, SQLITE_CHECKPOINT_TRUNCATE);
        sqlite3_busy_handler(db, &WaitBriefly, nullptr);
      }
    }
    checkpointed = commits;
    lock.lock();
    // Against a long log the next checkpoint follows at once.
    if (!capped && !catchingUp)
      wake_.wait_for(lock, kCheckpointGap, [this] { return stop_.load(); });
  }
}

}  // namespace minihub
