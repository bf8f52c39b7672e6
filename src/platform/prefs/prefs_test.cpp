/*
 * Runs one set of typed tests against three kinds of store, then tests journal replay, and then
 * what SqliteStore does with real files. The typed tests write through the KeyValueStore
 * interface, close the store and open it again through a backend that stands for the next start of
 * the app. The file tests cover damaged, foreign, locked and read-only files, processes killed
 * while writing, the size of the write-ahead log and SQLite's memory. Many of them open a second
 * SQLite connection or copy the main file alone, to see what reached the disk and not just what
 * the store holds in memory. LogCapture collects the messages, so a test can also require that an
 * error was logged, or that none was.
 */
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/log.h"
#include "platform/portable/bit_cast.h"
#include "platform/prefs/journaled_store.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_memory.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/prefs/store_transaction.h"
#include "platform/testing/temp_dir.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A file that does not exist reads as an empty string. The moved-file test relies on this when a
// bad file has no log beside it.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The stream is a temporary, so the file is closed by the end of the statement and the next line
// can read it.
void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// ASSERT_EQ leaves only this helper: a failed statement fails the test, but the caller runs on.
void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

using KeyAndType = std::pair<std::string, PrefType>;

// Entry has no operator==, so the entries become pairs that ElementsAre can compare.
std::vector<KeyAndType> KeysOf(const KeyValueStore& store) {
  std::vector<KeyAndType> keys;
  for (auto& entry : store.Keys()) keys.emplace_back(entry.key, entry.type);
  return keys;
}

// Backends behind the typed tests. Close hands the store back; Open gives the store that the
// next run of the app would see.
struct MemoryBackend {
  std::unique_ptr<KeyValueStore> Open() { return std::make_unique<MemoryStore>(saved); }
  // The cast holds because Open makes nothing but MemoryStores. The values are copied out before
  // the pointer destroys the store.
  void Close(std::unique_ptr<KeyValueStore> store) { saved = static_cast<MemoryStore&>(*store); }
  MemoryStore saved;
};

struct SqliteBackend {
  std::unique_ptr<KeyValueStore> Open() {
    // Nothing here creates the two folders, so the store has to make them at its first open.
    return std::make_unique<SqliteStore>(dir.Path() / "nested" / "folder" / "prefs.db");
  }
  // Destroying the store closes its file, which has to happen before Open runs on the same path.
  void Close(std::unique_ptr<KeyValueStore> store) { store.reset(); }
  TempDir dir;
};

// The browser's store: the file is never saved before the page goes, so the next run has only
// the journal, replayed over the file as it was.
struct JournaledBackend {
  std::unique_ptr<KeyValueStore> Open() {
    // The file starts empty at each open, so a value read after a reopen can only have come
    // through the journal.
    auto file = std::make_unique<MemoryStore>();
    JournaledStore::Replay(*file, journal);
    // The callback holds this backend's address, so the backend has to stay in place for as long
    // as the store lives.
    return std::make_unique<JournaledStore>(std::move(file), [this](const std::string& entry) {
      journal.push_back(entry);
      return true;
    });
  }
  void Close(std::unique_ptr<KeyValueStore> store) { store.reset(); }
  std::vector<std::string> journal;
};

template <typename Backend>
class KeyValueStoreTest : public ::testing::Test {
 protected:
  KeyValueStoreTest() : store(backend.Open()) {}
  // Checks each typed test for stray errors and warnings, so the tests need not do it themselves.
  // It runs before the members are destroyed, and so does not see what closing the last store
  // logs.
  ~KeyValueStoreTest() override {
    EXPECT_THAT(capture.Texts(LogLevel::Error), IsEmpty());
    EXPECT_THAT(capture.Texts(LogLevel::Warning), IsEmpty());
  }
  void Reopen() {
    // The old store is gone before the new one opens; two at once would meet on the same file.
    backend.Close(std::move(store));
    store = backend.Open();
  }

  // The order of these members matters. The capture comes first, to hear what the first Open logs;
  // the store comes last, since it is made from the backend and must be destroyed before it.
  LogCapture capture;
  Backend backend;
  std::unique_ptr<KeyValueStore> store;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend, JournaledBackend>;
TYPED_TEST_SUITE(KeyValueStoreTest, Backends);

// The text has 100,000 bytes and the key 5,003, both more than fit in a 4,096-byte page.
const std::string kLongText(100'000, 'x');
const std::string kLongKey = std::string(5'000, 'k') + "end";

// Odd keys paired with odd values of every type.
struct IntCase {
  std::string key;
  int32_t value;
};
struct FloatCase {
  std::string key;
  float value;
};
struct StringCase {
  std::string key;
  std::string value;
};

// The round-trip test writes all three lists into one store and counts the keys, so no key may
// appear twice, not even in different lists.
const std::vector<IntCase> kIntCases = {
    {"shopcurrency", 250},
    {"min", std::numeric_limits<int32_t>::min()},
    {"max", std::numeric_limits<int32_t>::max()},
    {"zero", 0},
    {"", -1},
    {"key with spaces", 7},
    {"'; DROP TABLE prefs; --", 42},
    {kLongKey, 3},
};
// Several of these values defeat a comparison with ==: -0.0f equals 0.0f, and a NaN does not equal
// itself. The tests therefore compare bit patterns.
const std::vector<FloatCase> kFloatCases = {
    {"PlayerExp", 12.75f},
    {"tenth", 0.1f},
    {"negative zero", -0.0f},
    {"smallest", std::numeric_limits<float>::denorm_min()},
    {"largest", std::numeric_limits<float>::max()},
    {"infinity", std::numeric_limits<float>::infinity()},
    {"-infinity", -std::numeric_limits<float>::infinity()},
    {"nan payload", BitCast<float>(0x7fc0'1234u)},
    {"\"quoted\"", -3.5f},
};
// The last text looks like a 64-bit integer and must still come back as text, digit for digit.
const std::vector<StringCase> kStringCases = {
    {"SceneParameter", "local_www2"},
    {"empty", ""},
    {"quotes", "it's \"quoted\" `here` ?1 :name"},
    {"injection", "x'); DELETE FROM prefs; --"},
    {"Ключ ✓ 日本語 🎮", "Ünïcødé ✓ 日本語 🎮 العربية"},
    {"lines", "a\nb\r\nc\td\\e"},
    {"long", kLongText},
    {"timebaseditem_3", "-9223372036854775808"},
};

TYPED_TEST(KeyValueStoreTest, EveryTypeRoundTripsAcrossReopen) {
  for (const auto& c : kIntCases) this->store->SetInt(c.key, c.value);
  for (const auto& c : kFloatCases) this->store->SetFloat(c.key, c.value);
  for (const auto& c : kStringCases) this->store->SetString(c.key, c.value);

  // The first pass reads the store that took the writes, the second one opened after it was
  // closed.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "before reopen" : "after reopen");
    for (const auto& c : kIntCases) {
      EXPECT_TRUE(this->store->HasKey(c.key)) << c.key;
      // 99 is not among the values in the list, so a lost key cannot pass by returning the
      // default. The float and text defaults below are chosen the same way.
      EXPECT_EQ(this->store->GetInt(c.key, 99), c.value) << c.key;
    }
    for (const auto& c : kFloatCases) {
      // Comparing bits tells -0 from 0 and checks the payload of the NaN.
      EXPECT_EQ(BitCast<uint32_t>(this->store->GetFloat(c.key, 9.0f)), BitCast<uint32_t>(c.value))
          << c.key;
    }
    for (const auto& c : kStringCases) {
      EXPECT_EQ(this->store->GetString(c.key, "default"), c.value) << c.key.substr(0, 40);
    }
    // 8 integers, 9 floats and 8 texts make 25 keys; fewer would mean that two odd keys ended up
    // as one.
    EXPECT_EQ(this->store->Keys().size(),
              kIntCases.size() + kFloatCases.size() + kStringCases.size());
    this->Reopen();
  }
}

TYPED_TEST(KeyValueStoreTest, KeysListsEveryKeyInOrderWithItsType) {
  this->store->SetString("b", "text");
  this->store->SetInt("a", 1);
  this->store->SetFloat("c", 1.0f);
  this->store->SetInt("B", 2);
  // Listing after a reopen checks that the types were kept as well as the values.
  this->Reopen();
  // The order is by bytes, so "B" (0x42) comes before "a" (0x61), whatever the order of the
  // writes.
  EXPECT_THAT(KeysOf(*this->store),
              ElementsAre(KeyAndType{"B", PrefType::Int}, KeyAndType{"a", PrefType::Int},
                          KeyAndType{"b", PrefType::String}, KeyAndType{"c", PrefType::Float}));
}

TYPED_TEST(KeyValueStoreTest, ReadingAsAnotherTypeGivesTheDefault) {
  this->store->SetInt("int", 5);
  this->store->SetFloat("float", 2.5f);
  this->store->SetString("text", "12");
  // A key that changes type keeps only its newest value.
  this->store->SetInt("changed", 3);
  this->store->SetString("changed", "now text");

  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "before reopen" : "after reopen");
    // The integer 5 is not turned into 5.0, and below the text "12" is not parsed as 12: each
    // answers with the given default.
    EXPECT_EQ(this->store->GetFloat("int", -1.5f), -1.5f);
    EXPECT_EQ(this->store->GetString("int", "none"), "none");
    EXPECT_EQ(this->store->GetInt("float", -7), -7);
    // Calls without a default use the one declared in KeyValueStore, the type of the pointer: ""
    // here, and 0 for numbers.
    EXPECT_EQ(this->store->GetString("float"), "");
    EXPECT_EQ(this->store->GetInt("text", -7), -7);
    EXPECT_EQ(this->store->GetFloat("text"), 0.0f);
    EXPECT_EQ(this->store->GetInt("changed", -7), -7);
    EXPECT_EQ(this->store->GetString("changed"), "now text");
    EXPECT_EQ(this->store->GetInt("missing", 11), 11);
    EXPECT_EQ(this->store->GetInt("missing"), 0);
    this->Reopen();
  }
}

TYPED_TEST(KeyValueStoreTest, HasKeyDeleteKeyAndDeleteAll) {
  this->store->SetInt("keep", 1);
  this->store->SetFloat("drop", 1.0f);
  this->store->SetString("also kept", "x");
  EXPECT_FALSE(this->store->HasKey("missing"));
  // Deleting a key that is not there must be silent; the fixture's destructor fails the test if it
  // logs an error or a warning.
  this->store->DeleteKey("missing");
  this->store->DeleteKey("drop");
  EXPECT_FALSE(this->store->HasKey("drop"));
  EXPECT_EQ(this->store->GetFloat("drop", 4.0f), 4.0f);

  this->Reopen();
  EXPECT_FALSE(this->store->HasKey("drop"));
  EXPECT_TRUE(this->store->HasKey("keep"));
  EXPECT_EQ(this->store->GetString("also kept"), "x");

  this->store->DeleteAll();
  EXPECT_THAT(this->store->Keys(), IsEmpty());
  // For the journaled backend the earlier writes are still in the journal, so replay has to apply
  // them and then the ["a"] that clears them.
  this->Reopen();
  EXPECT_THAT(this->store->Keys(), IsEmpty());
  EXPECT_FALSE(this->store->HasKey("keep"));
  // The store goes on working after DeleteAll.
  this->store->SetInt("keep", 2);
  // Here the journal holds a set, the ["a"] and a newer set of the same key. Only replay in order
  // ends with 2.
  this->Reopen();
  EXPECT_EQ(this->store->GetInt("keep"), 2);
}

TEST(MemoryStoreTest, ACopyIsASnapshot) {
  MemoryStore store;
  store.SetInt("coins", 10);
  // MemoryBackend relies on such copies: its Open and Close carry the saved state from one store
  // to the next by value.
  MemoryStore snapshot = store;
  store.SetInt("coins", 20);
  store.SetString("extra", "x");
  EXPECT_EQ(snapshot.GetInt("coins"), 10);
  EXPECT_FALSE(snapshot.HasKey("extra"));
}

// A file saved at some moment plus the journal since then gives every value; a transaction is
// one entry; what cannot be read is skipped and said; a journal that fails is reported once.
TEST(JournaledStoreTest, ReplayOverAnOlderFileGivesTheLatestValues) {
  LogCapture capture;
  std::vector<std::string> journal;
  // Turned off later, to make the journal refuse entries.
  bool keeps = true;
  JournaledStore store(std::make_unique<MemoryStore>(), [&](const std::string& entry) {
    if (keeps) journal.push_back(entry);
    return keeps;
  });
  store.SetInt("shopcurrency", 10);
  // The quote in the value checks that the text is escaped in the JSON and restored from it.
  store.SetString("name", "a\"b");
  // The copy holds the first two writes but not the volume or the transaction. The journal still
  // has entries for those two, so replay also meets changes that the file holds already.
  MemoryStore saved = static_cast<MemoryStore&>(store.inner());  // the save that landed
  store.SetFloat("volume", std::numeric_limits<float>::quiet_NaN());
  {
    StoreTransaction transaction(store);
    store.SetInt("shopcurrency", 4);
    store.SetInt("lockitem_3", 1);
    store.DeleteKey("name");
  }
  // One entry each for the coins, the name and the volume, and one for the three changes of the
  // transaction.
  EXPECT_EQ(journal.size(), 4u);
  // Goes between good entries, to show that replay continues after an entry that does not parse.
  journal.insert(journal.begin() + 1, "{not a list");
  // A list that parses, with two bad changes in it: an integer beyond 32 bits and a kind that does
  // not exist.
  journal.push_back(R"([["i", "big", 99999999999], ["x"]])");
  MemoryStore replayed = saved;
  // 10 coins, the name, the volume and the three changes of the transaction make 6; nothing from
  // the two bad entries counts.
  EXPECT_EQ(JournaledStore::Replay(replayed, journal), 6);
  EXPECT_EQ(replayed.GetInt("shopcurrency"), 4);
  EXPECT_EQ(replayed.GetInt("lockitem_3"), 1);
  EXPECT_FALSE(replayed.HasKey("name"));
  EXPECT_TRUE(std::isnan(replayed.GetFloat("volume")));
  EXPECT_FALSE(replayed.HasKey("big"));
  // One error for the entry that does not parse and one for each of the two bad changes.
  EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 3u);

  capture.Clear();
  keeps = false;
  store.SetInt("a", 1);
  store.SetInt("b", 2);
  // Two writes were refused, but only the first is reported.
  EXPECT_EQ(capture.Texts(LogLevel::Error).size(), 1u);
  EXPECT_EQ(store.GetInt("b"), 2);  // the store itself still has it
}

// ---- SqliteStore on disk ----

class SqliteStoreTest : public ::testing::Test {
 protected:
  fs::path StorePath() const { return dir.Path() / "prefs.db"; }

  // Files in the folder other than the live store and its journal files.
  std::vector<fs::path> MovedAside() const {
    std::vector<fs::path> moved;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
      std::string name = entry.path().filename().string();
      if (name != "prefs.db" && name != "prefs.db-wal" && name != "prefs.db-shm" &&
          name != "prefs.db.lock") {
        moved.push_back(entry.path());
      }
    }
    // A name sorts before the same name with a suffix, so a moved database comes ahead of its
    // "-shm" and "-wal" files and front() is the main file.
    std::sort(moved.begin(), moved.end());
    return moved;
  }

  TempDir dir;
  LogCapture capture;
};

TEST_F(SqliteStoreTest, FlushFoldsTheLogIntoTheMainFile) {
  SqliteStore store(StorePath());
  store.SetInt("coins", 77);
  store.SetString("SceneParameter", "game_2");
  // The store stays open during the copy below: closing it folds the log too, and would hide a
  // Flush that did nothing.
  store.Flush();
  // The main file alone, without its log, must now hold the values.
  fs::copy_file(StorePath(), dir.Path() / "copy.db");
  SqliteStore copy(dir.Path() / "copy.db");
  EXPECT_EQ(copy.GetInt("coins"), 77);
  EXPECT_EQ(copy.GetString("SceneParameter"), "game_2");
  EXPECT_THAT(capture.Texts(LogLevel::Error), IsEmpty());
}

// A write of the value a key already holds (same type, same bits) commits nothing; any other
// write does. Another connection's data_version moves with every commit made by the store.
TEST_F(SqliteStoreTest, AWriteOfTheValueAKeyHoldsCommitsNothing) {
  SqliteStore store(StorePath());
  store.SetInt("coins", 5);
  store.SetFloat("exp", 0.0f);
  store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  store.SetString("name", "hop");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
  // Prepares the statement anew at each call, and finalizes it so that this connection keeps no
  // read open between the writes.
  auto version = [other] {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(other, "PRAGMA data_version", -1, &statement, nullptr);
    sqlite3_step(statement);
    const int value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
  };
  // The cases run in order and build on each other. "other int" leaves coins at 6, so "int as
  // float" writes the same number with another type, and "-0 for 0" differs from the stored value
  // in the sign bit alone.
  const struct {
    const char* what;
    std::function<void()> write;
    bool commits;
  } cases[] = {
      {"same int", [&] { store.SetInt("coins", 5); }, false},
      {"same float", [&] { store.SetFloat("exp", 0.0f); }, false},
      {"same NaN", [&] { store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN()); }, false},
      {"same text", [&] { store.SetString("name", "hop"); }, false},
      {"other int", [&] { store.SetInt("coins", 6); }, true},
      {"-0 for 0", [&] { store.SetFloat("exp", -0.0f); }, true},
      {"int as float", [&] { store.SetFloat("coins", 6.0f); }, true},
      {"other text", [&] { store.SetString("name", "hop run"); }, true},
      {"new key", [&] { store.SetInt("fresh", 0); }, true},
  };
  for (const auto& c : cases) {
    // Read again for each case, so that an earlier commit is not counted for this one.
    const int before = version();
    c.write();
    EXPECT_EQ(version() != before, c.commits) << c.what;
  }
  sqlite3_close(other);
}

// A key the store holds in memory but whose row is gone from the file (a write that failed, a
// row removed behind its back) is written again in full, whatever its type.
TEST_F(SqliteStoreTest, AKeyWhoseRowLeftTheFileIsSavedAgain) {
  {
    SqliteStore store(StorePath());
    store.SetInt("coins", 1);
    store.SetFloat("volume", 0.5f);
    store.SetString("SceneParameter", "game_1");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
    // The store's connection may hold the lock for a moment; the delete then waits up to two
    // seconds instead of failing.
    sqlite3_busy_timeout(other, 2000);
    Exec(other, "DELETE FROM prefs");
    sqlite3_close(other);

    // The new values differ from those in memory, since a write of the same value would be
    // skipped. The rows are gone, so a save that only updated an existing row would change
    // nothing.
    store.SetInt("coins", 2);
    store.SetFloat("volume", 0.25f);
    store.SetString("SceneParameter", "game_2");
  }
  // The first store is closed by now, so these values are read from the file.
  SqliteStore reopened(StorePath());
  EXPECT_EQ(reopened.GetInt("coins"), 2);
  EXPECT_EQ(reopened.GetFloat("volume"), 0.25f);
  EXPECT_EQ(reopened.GetString("SceneParameter"), "game_2");
  EXPECT_THAT(capture.Texts(LogLevel::Error), IsEmpty());
}

struct BadFile {
  const char* name;
  // Writes the bad file (and any journal) at the path.
  std::function<void(const fs::path&)> make;
  // Has to match the text in brackets in the store's error word for word. "file is not a database"
  // and "database disk image is malformed" are SQLite's own messages.
  const char* reason;
};

void MakeGarbage(const fs::path& path) {
  std::string bytes = "this is not a store\n";
  // The fixed seed gives the same bytes in every run.
  std::mt19937 random(7);
  while (bytes.size() < 8192) bytes.push_back(static_cast<char>(random()));
  WriteFile(path, bytes);
}

// Someone else's database, left with committed rows in its write-ahead log.
void MakeForeignDatabase(const fs::path& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // SQLite normally folds the log into the file and deletes it when the last connection closes.
  // This turns that off, so the committed rows stay in the "-wal" file.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Exec(db, "PRAGMA journal_mode = WAL");
  Exec(db, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT)");
  Exec(db, "INSERT INTO users(name) VALUES('ada'), ('grace')");
  sqlite3_close(db);
  ASSERT_TRUE(fs::exists(path.string() + "-wal"));
}

void MakeTruncatedStore(const fs::path& path) {
  {
    SqliteStore store(path);
    // About 80,000 bytes of text spread the store over many pages. Cutting the file in half then
    // keeps the header at its start and loses pages that the database still refers to.
    for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
  }
  fs::resize_file(path, fs::file_size(path) / 2);
}

void MakeStoreOfUnknownFormat(const fs::path& path) {
  { SqliteStore store(path); }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  // The store reports this number as its format, as the expected reason "unknown store format 9"
  // shows.
  Exec(db, "PRAGMA user_version = 9");
  sqlite3_close(db);
}

TEST_F(SqliteStoreTest, AFileThatIsNotAStoreIsMovedAsideAndTheStoreStartsEmpty) {
  const std::vector<BadFile> cases = {
      {"garbage", MakeGarbage, "file is not a database"},
      {"foreign database", MakeForeignDatabase, "it holds other data"},
      {"truncated store", MakeTruncatedStore, "database disk image is malformed"},
      {"unknown format", MakeStoreOfUnknownFormat, "unknown store format 9"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder of its own for each case, so that files moved in one do not turn up in the next.
    TempDir caseDir;
    const fs::path path = caseDir.Path() / "prefs.db";
    c.make(path);
    // Both files are read before the store opens, as it may move them. For a case without a log
    // the second text is empty.
    const std::string original = ReadFile(path);
    const std::string originalLog = ReadFile(path.string() + "-wal");
    // Some of the makers open a SqliteStore themselves; only messages from the open below should
    // count.
    capture.Clear();

    {
      SqliteStore store(path);
      EXPECT_TRUE(store.IsPersistent());
      EXPECT_THAT(store.Keys(), IsEmpty());
      store.SetInt("coins", 5);
    }

    std::vector<fs::path> moved;
    for (const auto& entry : fs::directory_iterator(caseDir.Path())) {
      // A lock file may be listed here too, but "prefs.db.corrupt-..." sorts before
      // "prefs.db.lock". A leftover "prefs.db-wal" would sort first, as '-' comes before '.', and
      // fail the name check.
      if (entry.path().filename() != "prefs.db") moved.push_back(entry.path());
    }
    std::sort(moved.begin(), moved.end());
    ASSERT_FALSE(moved.empty());
    const fs::path aside = moved.front();
    EXPECT_TRUE(std::regex_match(aside.filename().string(),
                                 std::regex(R"(prefs\.db\.corrupt-\d{8}-\d{6})")))
        << aside;
    EXPECT_EQ(ReadFile(aside), original);
    // The log must move along with its database and keep the matching name. Where there was none,
    // both sides are empty.
    EXPECT_EQ(ReadFile(aside.string() + "-wal"), originalLog);
    EXPECT_THAT(
        capture.Texts(LogLevel::Error),
        ElementsAre("Store file " + path.string() + " is not a readable store (" + c.reason +
                    "); moved it to " + aside.string() + " and started an empty store"));

    capture.Clear();
    SqliteStore reopened(path);
    // The second open finds an ordinary store with the value written after the move, and moves
    // nothing again.
    EXPECT_EQ(reopened.GetInt("coins"), 5);
    EXPECT_THAT(capture.Texts(LogLevel::Error), IsEmpty());
  }
}

TEST_F(SqliteStoreTest, AMovedForeignDatabaseKeepsItsRows) {
  MakeForeignDatabase(StorePath());
  { SqliteStore store(StorePath()); }
  std::vector<fs::path> moved = MovedAside();
  ASSERT_EQ(moved.size(), 3u);  // the file, its log and its index

  sqlite3* db = nullptr;
  // SQLite looks for a log under the name of the database plus "-wal". The two rows were still in
  // the log, so they are found only if both files were renamed alike.
  ASSERT_EQ(sqlite3_open(moved.front().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM users", -1, &count, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(count, 0)), "ada,grace");
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST_F(SqliteStoreTest, AnUnopenablePathKeepsValuesInMemoryAndSaysSo) {
  // A plain file where a folder is needed stops even root, which permission bits would not.
  WriteFile(dir.Path() / "blocker", "a file, not a folder");
  const fs::path path = dir.Path() / "blocker" / "prefs.db";
  SqliteStore store(path);
  EXPECT_FALSE(store.IsPersistent());
  EXPECT_THAT(capture.Texts(LogLevel::Error),
              ElementsAre("Cannot create the folder of store file " + path.string() +
                          " (Not a directory); values last for this run only"));
  store.SetInt("coins", 3);
  store.SetString("name", "x");
  // Without a file behind the store, Flush has to leave the values in memory as they are.
  store.Flush();
  EXPECT_EQ(store.GetInt("coins"), 3);
  EXPECT_EQ(store.GetString("name"), "x");
  EXPECT_EQ(ReadFile(dir.Path() / "blocker"), "a file, not a folder");
}

TEST_F(SqliteStoreTest, AStoreLockedByAnotherProgramIsLeftInPlace) {
  { SqliteStore(StorePath()).SetInt("coins", 9); }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &other), SQLITE_OK);
  Exec(other, "PRAGMA locking_mode = EXCLUSIVE");
  // Holds the file's lock without damaging it, so the store must tell a busy file from a bad one
  // and not move it aside.
  Exec(other, "BEGIN EXCLUSIVE");

  {
    SqliteStore store(StorePath());
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_THAT(capture.Texts(LogLevel::Error),
                ElementsAre("Cannot open store file " + StorePath().string() +
                            " (database is locked); values last for this run only"));
    // Stays in memory: the file must still say 9 at the end.
    store.SetInt("coins", 1);
  }
  EXPECT_THAT(MovedAside(), IsEmpty());
  Exec(other, "COMMIT");
  // In exclusive locking mode the COMMIT does not release the lock; closing the connection does,
  // so it has to come before the next open.
  sqlite3_close(other);

  SqliteStore store(StorePath());
  EXPECT_EQ(store.GetInt("coins"), 9);
}

// The child writes increasing values and reports each one after its setters returned; the
// parent kills it at a random moment. Every reported value must be in the file afterwards.
[[noreturn]] void RunKilledWriter(const fs::path& path, int32_t first, int reportFd) {
  SqliteStore store(path);
  // The limit only ends the child if the kill does not come. Values rise by one, so "at least the
  // last reported value" is enough to show that nothing was lost.
  for (int32_t i = first; i < first + 10'000'000; ++i) {
    store.SetInt("counter", i);
    store.SetFloat("progress", static_cast<float>(i));
    store.SetString("slot" + std::to_string(i % 8), std::to_string(i));
    // The report follows the three setters. Sent earlier, it would promise a value that might not
    // be saved yet.
    if (write(reportFd, &i, sizeof i) != sizeof i) break;
  }
  // Leaves without running the parent's test teardown in the child.
  _exit(0);
}

TEST_F(SqliteStoreTest, AKilledWriterLosesNoWriteThatReturned) {
  // A new seed each run varies the moments of the kills; the trace prints it, so that a failure
  // can be repeated with the same choices.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Each round starts above whatever the file holds, so values from earlier rounds cannot satisfy
  // the checks.
  int32_t first = 1;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunKilledWriter(StorePath(), first, fds[1]);
    }
    // The parent has to close its copy of the write end. Otherwise the read loop would wait
    // forever after the child's death, as the pipe would still have a writer.
    close(fds[1]);

    const int killAfter = std::uniform_int_distribution<int>(1, 5000)(random);
    int32_t last = 0;
    int reports = 0;
    bool killed = false;
    int32_t value = 0;
    // Reading goes on after the kill until the pipe is empty. Reports still in it were sent after
    // their setters returned, so they count as well.
    while (read(fds[0], &value, sizeof value) == sizeof value) {
      last = value;
      if (++reports == killAfter && !killed) {
        kill(child, SIGKILL);
        killed = true;
      }
    }
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that ended by itself would have tested nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_GE(last, first);

    SqliteStore store(StorePath());
    ASSERT_TRUE(store.IsPersistent());
    // More than the last report is allowed: the child may die after a setter returned and before
    // it could write the report.
    EXPECT_GE(store.GetInt("counter"), last);
    EXPECT_GE(store.GetFloat("progress"), static_cast<float>(last));
    // With last = 21 and slot 6, (21 - 6) % 8 is 7, so the newest value for the slot is 14, and 14
    // % 8 is 6. Adding 8 and taking the remainder again handles a slot above last: last = 2 and
    // slot 5 give -3.
    for (int32_t slot = 0; slot < 8; ++slot) {
      // The newest reported value written to this slot in this round.
      int32_t expected = last - ((last - slot) % 8 + 8) % 8;
      // No value of this round was reported for the slot, so there is nothing to compare with.
      if (expected < first) continue;
      const std::string text = store.GetString("slot" + std::to_string(slot));
      EXPECT_GE(std::atoi(text.c_str()), expected) << "slot " << slot;
    }
    first = store.GetInt("counter") + 1;
  }
  EXPECT_THAT(capture.Texts(LogLevel::Error), IsEmpty());
}

TYPED_TEST(KeyValueStoreTest, ATransactionsWritesAreReadAtOnceAndKeptTogether) {
  {
    StoreTransaction outer(*this->store);
    this->store->SetInt("shopcurrency", 40);
    {
      StoreTransaction inner(*this->store);
      this->store->SetInt("lockitem_3", 1);
      this->store->DeleteKey("VideosLeft_ForItem3");
    }
    // The inner transaction has ended but the outer one is still open; the reads must show the
    // writes of both.
    EXPECT_EQ(this->store->GetInt("shopcurrency"), 40);
    EXPECT_EQ(this->store->GetInt("lockitem_3"), 1);
  }
  // Both transactions have ended, so the writes have to outlive the store.
  this->Reopen();
  EXPECT_EQ(this->store->GetInt("shopcurrency"), 40);
  EXPECT_EQ(this->store->GetInt("lockitem_3"), 1);
}

// The child spends coins and unlocks an item in one transaction and dies between the two
// writes: the next start must see neither, never coins spent for an item still locked.
TEST_F(SqliteStoreTest, AProcessKilledInsideATransactionLeavesNoneOfItsWrites) {
  {
    // Closed before the fork: an open SQLite connection must not be carried into a child process.
    SqliteStore store(StorePath());
    store.SetInt("shopcurrency", 100);
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    SqliteStore store(StorePath());
    StoreTransaction transaction(store);
    store.SetInt("shopcurrency", 30);
    store.SetInt("lockitem_1_ByUser", 1);
    // SIGKILL cannot be caught, so neither the transaction's destructor nor the store's runs, and
    // nothing commits on the way out.
    raise(SIGKILL);
    store.SetInt("lockitem_1", 1);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));

  SqliteStore store(StorePath());
  EXPECT_EQ(store.GetInt("shopcurrency"), 100);
  // This write had returned before the kill, but inside a transaction that alone does not make it
  // durable.
  EXPECT_FALSE(store.HasKey("lockitem_1_ByUser"));
  EXPECT_FALSE(store.HasKey("lockitem_1"));
  EXPECT_THAT(capture.Texts(LogLevel::Error), IsEmpty());
}

// Another copy of the app on the same data folder: the second shows the values and saves
// nothing, so neither overwrites the other.
TEST_F(SqliteStoreTest, ASecondStoreOnTheSameFileOpensReadOnly) {
  SqliteStore first(StorePath());
  first.SetInt("shopcurrency", 250);
  first.SetString("SceneParameter", "GameItem2");
  {
    SqliteStore second(StorePath());
    EXPECT_TRUE(second.IsReadOnly());
    EXPECT_FALSE(second.IsPersistent());
    EXPECT_EQ(second.GetInt("shopcurrency"), 250);
    EXPECT_EQ(second.GetString("SceneParameter"), "GameItem2");
    // Two writes to the same key, to show below that the error comes once for a key and not once
    // for a write.
    second.SetInt("shopcurrency", 1);
    second.SetInt("shopcurrency", 2);
    second.DeleteKey("SceneParameter");
    EXPECT_EQ(second.GetInt("shopcurrency"), 2);  // for this run
    const std::string file = StorePath().string();
    // One error from the open, then one for each changed key: three in all, although four messages
    // would follow if each change were reported.
    EXPECT_THAT(capture.Texts(LogLevel::Error),
                ElementsAre("Store folder " + dir.Path().string() +
                                " is in use by another program (it holds " + file +
                                ".lock); showing its values, changes last for this run only",
                            "Store file " + file +
                                " is read-only: could not save key \"shopcurrency\"; the change "
                                "lasts for this run only",
                            "Store file " + file +
                                " is read-only: could not save key \"SceneParameter\"; the "
                                "change lasts for this run only"));
  }
  first.SetInt("PlayerLvl", 3);
  // The second store has come and gone; the first must still own the file and be able to save.
  EXPECT_TRUE(first.IsPersistent());
  EXPECT_THAT(MovedAside(), IsEmpty());
}

TEST_F(SqliteStoreTest, AStoreInAReadOnlyFolderShowsItsValues) {
  // Permission bits do not hold root back, so the folder would not be read-only.
  if (geteuid() == 0) GTEST_SKIP() << "root writes to read-only folders";
  { SqliteStore(StorePath()).SetInt("shopcurrency", 75); }
  // The file can still be read, but no lock or journal file can be created beside it.
  fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  {
    SqliteStore store(StorePath());
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_EQ(store.GetInt("shopcurrency"), 75);
    store.SetInt("shopcurrency", 5);
    EXPECT_EQ(store.GetInt("shopcurrency"), 5);
  }
  // Write access has to return before the store can be opened normally again, or the folder
  // emptied.
  fs::permissions(dir.Path(), fs::perms::owner_all);
  EXPECT_THAT(MovedAside(), IsEmpty());
  EXPECT_EQ(SqliteStore(StorePath()).GetInt("shopcurrency"), 75);
}

// A full disk: no file may grow, so the open makes its journal files but cannot fill them.
TEST_F(SqliteStoreTest, AStoreOnAFullDiskShowsItsValues) {
  {
    SqliteStore store(StorePath());
    store.SetInt("shopcurrency", 75);
  }
  ASSERT_FALSE(fs::exists(StorePath().string() + "-wal"));  // folded at the close
  // Stands in for a full disk by limiting how large a file this process may make. The limit covers
  // the whole process, so the destructor puts the old one back even when the test leaves early.
  struct FullDisk {
    rlimit old{};
    explicit FullDisk(rlim_t size) {
      // By default the signal sent at the limit kills the process; ignored, the write fails with
      // an error instead.
      signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &old);
      rlimit full = old;
      // Only the soft limit is lowered. Raising it again up to the untouched hard limit needs no
      // privilege.
      full.rlim_cur = size;
      setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &old); }
  };
  {
    // Set before the store opens and lifted after it closes, since it is declared first. The limit
    // is the size of the store file, so that file cannot grow at all.
    FullDisk full(fs::file_size(StorePath()));
    SqliteStore store(StorePath());
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_EQ(store.GetInt("shopcurrency"), 75);
    // Drops what the open logged, so that only the error of the write is checked.
    capture.Clear();
    store.SetInt("shopcurrency", 5);
    EXPECT_EQ(store.GetInt("shopcurrency"), 5);
    EXPECT_THAT(capture.Texts(LogLevel::Error),
                ElementsAre(HasSubstr("is read-only: could not save key \"shopcurrency\"")));
  }
  EXPECT_THAT(MovedAside(), IsEmpty());
  EXPECT_EQ(SqliteStore(StorePath()).GetInt("shopcurrency"), 75);
}

// Once writes pause, the log is folded into the main file and emptied, so it never grows
// across a session and a start after a kill has nothing to replay.
// Twice: the second burst must wake a checkpointer that went back to sleep after the first.
TEST_F(SqliteStoreTest, APauseInWritesFoldsAndEmptiesTheLog) {
  SqliteStore store(StorePath());
  const fs::path log = StorePath().string() + "-wal";
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("burst " + std::to_string(round));
    // 2999 % 40 is 39, so the last write of a round goes to key39 with round * 2999, the value
    // looked up in the copy below.
    for (int i = 0; i < 3000; ++i) store.SetInt("key" + std::to_string(i % 40), round * i);
    // Waits up to 5 seconds (500 times 10 ms) and goes on as soon as the log is empty.
    for (int wait = 0; wait < 500 && fs::file_size(log) > 0; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(fs::file_size(log), 0u);
    const fs::path copy = dir.Path() / ("copy" + std::to_string(round) + ".db");
    // Copies the main file alone while the store is open, so the values in it got there through
    // the fold and not through a close.
    fs::copy_file(StorePath(), copy);
    EXPECT_EQ(SqliteStore(copy).GetInt("key39"), round * 2999);
    // Past the least time between two checkpoints, so the checkpointer sleeps again.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
}

// A writer that never pauses still has its log folded back at the cap while it writes, so a
// reopen after a kill never has a long log to read.
TEST_F(SqliteStoreTest, AWriterThatNeverPausesKeepsTheLogShort) {
  const fs::path log = StorePath().string() + "-wal";
  uintmax_t longest = 0;
  {
    SqliteStore store(StorePath());
    // About 10 MB of log without folds.
    for (int i = 0; i < 20000; ++i) {
      // 19999 % 40 is 39, so key39 ends with 19999.
      store.SetInt("key" + std::to_string(i % 40), i);
      if (i % 500 == 0) longest = std::max(longest, fs::file_size(log));
    }
  }
  // 8 MiB lies below the 10 MB that the log would reach without folds, so the test fails if
  // nothing is folded while the writer runs.
  EXPECT_LT(longest, uintmax_t{8} << 20);
  EXPECT_EQ(SqliteStore(StorePath()).GetInt("key39"), 19999);
}

// SQLite's blocks come back from the free lists whole: sizes, contents across a resize, reuse;
// and a store over them keeps its values.
TEST_F(SqliteStoreTest, RecycledSqliteMemoryKeepsSizesAndContents) {
  // SQLite takes a new allocator only before it is initialized, so a test that opened a store
  // earlier in the same process leads to a skip.
  if (!InstallRecyclingSqliteMemory()) GTEST_SKIP() << "SQLite was in use before, or sanitized";
  // The sizes sit on and just beside 16 and 4096, where an allocator that works in size classes is
  // likeliest to be off by one.
  for (int size : {1, 15, 16, 17, 1000, 4095, 4096, 4097, 100000}) {
    SCOPED_TRACE(size);
    auto* block = static_cast<unsigned char*>(sqlite3_malloc(size));
    ASSERT_NE(block, nullptr);
    // The block may be larger than asked for, but not smaller.
    EXPECT_GE(sqlite3_msize(block), static_cast<sqlite3_uint64>(size));
    // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a copy shifted by
    // a few bytes would show.
    for (int i = 0; i < size; ++i) block[i] = static_cast<unsigned char>(i * 7);
    // More than doubles the size, 16 to 33 for example, so the block has to outgrow a class of
    // twice its size.
    auto* grown = static_cast<unsigned char*>(sqlite3_realloc(block, 2 * size + 1));
    ASSERT_NE(grown, nullptr);
    EXPECT_GE(sqlite3_msize(grown), static_cast<sqlite3_uint64>(2 * size + 1));
    // ASSERT stops at the first wrong byte instead of printing up to 100,000 failures. Only the
    // old length is compared, as the added bytes are undefined.
    for (int i = 0; i < size; ++i) ASSERT_EQ(grown[i], static_cast<unsigned char>(i * 7)) << i;
    sqlite3_free(grown);
  }
  void* first = sqlite3_malloc(100);
  sqlite3_free(first);
  void* again = sqlite3_malloc(120);  // the same class of 128 bytes
  // 100 and 120 both round up to 128, so the block just freed must be the one handed out.
  EXPECT_EQ(again, first);
  sqlite3_free(again);

  {
    SqliteStore store(StorePath());
    for (int i = 0; i < 200; ++i)
      store.SetString("key" + std::to_string(i % 7), std::string(i, 'x'));
  }
  // 199 % 7 is 3, so the last write of the loop went to key3 with 199 characters, after many
  // shorter texts under the same key.
  EXPECT_EQ(SqliteStore(StorePath()).GetString("key3"), std::string(199, 'x'));
}

}  // namespace
}  // namespace minihub
