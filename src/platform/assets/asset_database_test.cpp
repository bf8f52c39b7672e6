/*
 * Runs the asset database against real files: each test fills a temporary content folder with
 * samples copied from the repo or text written on the spot, loads them, and checks both the result
 * and the log. ItemRecord, ItemTable and Catalog serve as data assets, and Catalog can name
 * further ones. The log is checked as closely as the records, since it is where a Load call
 * explains a null. Tests that provoke several errors either clear it between cases or look at its
 * last line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#ifdef MINIHUB_TEST_HAS_SNDFILE
#include <sndfile.h>
#endif

#include "platform/assets/asset_database.h"
#include "platform/assets/ogg_header.h"
#include "platform/media/resources.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"

namespace minihub {

enum class Kind { Free, VideoCount };
template <>
struct EnumNames<Kind> {
  // The JSON must spell these names exactly, and errors list them in this order: "one of: Free,
  // VideoCount".
  static constexpr std::pair<Kind, const char*> values[] = {{Kind::Free, "Free"},
                                                            {Kind::VideoCount, "VideoCount"}};
};

struct ItemRecord {
  int32_t index = 0;
  Kind kind = Kind::Free;
  // The default is not zero, so a test can tell an absent field, which leaves 5, from one that was
  // reset.
  int32_t videos = 5;
  SpriteRef icon;
  VideoClipRef preview;
  static void DescribeFields(FieldTable<ItemRecord>& t) {
    t.Field("index", &ItemRecord::index)
        .Field("kind", &ItemRecord::kind)
        .Field("videos", &ItemRecord::videos)
        .Field("icon", &ItemRecord::icon)
        .Field("preview", &ItemRecord::preview);
  }
};

struct ItemTable {
  std::string prefix = "GameItem";
  std::vector<ItemRecord> items;
  AudioClipRef music;
  static void DescribeFields(FieldTable<ItemTable>& t) {
    t.Field("prefix", &ItemTable::prefix)
        .Field("items", &ItemTable::items)
        .Field("music", &ItemTable::music);
  }
};

// A table that names other tables, as a scene setting names its data asset.
struct Catalog {
  std::shared_ptr<const ItemTable> main;
  // Refers to its own type, so that files can form a chain or, in the cycle test, a loop.
  std::shared_ptr<const Catalog> next;
  static void DescribeFields(FieldTable<Catalog>& t) {
    t.Field("main", &Catalog::main).Field("next", &Catalog::next);
  }
};

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A content folder of its own per test, seeded from the repo's content.
class AssetTest : public EngineTest {
 protected:
  AssetTest() {
    // MINIHUB_CONTENT must name the repo's content folder before the tests start.
    repo = std::getenv("MINIHUB_CONTENT");
    dir = temp.Path();
    // Set before Restart, so that the restarted engine takes the temporary folder as its content
    // folder. The lambda reads dir when it is called, so dir has to be filled by then.
    configure = [this](EngineOptions& o) { o.contentDir = dir; };
    Restart();
  }

  // copy_file without options fails when the target exists, so a test can copy to a given name
  // only once.
  void Copy(const std::string& from, const std::string& to) {
    std::filesystem::create_directories((dir / to).parent_path());
    std::filesystem::copy_file(repo / from, dir / to);
  }
  // Replaces a file that is already there, which the tests use to change data between loads.
  // Binary mode keeps line ends as written, so the lines and columns in the expected errors hold.
  void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((dir / path).parent_path());
    std::ofstream(dir / path, std::ios::binary) << text;
  }
  AssetDatabase& assets() { return engine().assets(); }
  static std::vector<std::string> Names(const std::vector<AudioClipRef>& clips) {
    std::vector<std::string> names;
    for (const auto& clip : clips) names.push_back(clip->name);
    return names;
  }

  std::filesystem::path repo;
  TempDir temp{"assets"};
  std::filesystem::path dir;
};

TEST_F(AssetTest, ClipLengthsComeFromTheFilesOfEachFormat) {
  struct Case {
    const char* path;
    float length;
    int sampleRate;
  };
  for (const Case& c : {Case{"Resources/Sounds/deny.wav", 0.25f, 8000},
                        Case{"Resources/Sounds/success.ogg", 0.5f, 8000},
                        Case{"Resources/Sounds/slime_loop.flac", 1.0f, 8000}}) {
    Copy(c.path, c.path);
    AudioClipRef clip = assets().LoadAudioClip(c.path);
    ASSERT_TRUE(clip) << c.path;
    // A millisecond of tolerance is 8 frames at 8000 Hz.
    EXPECT_NEAR(clip->length, c.length, 1e-3) << c.path;
    EXPECT_EQ(clip->sampleRate, c.sampleRate) << c.path;
    EXPECT_EQ(clip->channels, 1) << c.path;
    EXPECT_EQ(clip->path, c.path);
    EXPECT_EQ(clip->name, std::filesystem::path(c.path).stem().string());
    // Compares pointers: a second read of the file would give an equal clip at another address.
    EXPECT_EQ(assets().LoadAudioClip(c.path), clip) << "loaded once, then cached";
  }
  EXPECT_TRUE(log.Texts().empty());
}

#ifdef MINIHUB_TEST_HAS_SNDFILE
// Compares the header reader with libsndfile on the same files, so it is built only where that
// library is available.
TEST_F(AssetTest, OggLengthsFromTheLastPageAgreeWithTheDecoder) {
  for (const char* path : {"Resources/Sounds/success.ogg", "Resources/Sounds/open_window.ogg"}) {
    std::optional<OggAudioInfo> header = ReadOggAudioInfo(repo / path);
    ASSERT_TRUE(header) << path;
    // sf_open expects a cleared struct when reading, and fills it in.
    SF_INFO info{};
    SNDFILE* file = sf_open((repo / path).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << path;
    // The file can be closed before the checks, because info is a local copy of the numbers.
    sf_close(file);
    EXPECT_EQ(header->frames, info.frames) << path;
    EXPECT_EQ(header->sampleRate, info.samplerate) << path;
    EXPECT_EQ(header->channels, info.channels) << path;
  }
  // A file cut before its last page has no length to read: the decoder is asked, and refuses.
  std::ifstream in(repo / "Resources/Sounds/success.ogg", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The first 40 bytes still begin as an Ogg file does, so it is the missing rest that makes both
  // readers refuse it.
  Write("cut.ogg", bytes.substr(0, 40));
  EXPECT_FALSE(ReadOggAudioInfo(dir / "cut.ogg"));
  EXPECT_FALSE(assets().LoadAudioClip("cut.ogg"));
}
#endif

TEST_F(AssetTest, ResourceFolderLoadsInNameOrderSkippingWhatIsNotAClip) {
  Copy("Resources/Sounds/success.ogg", "Resources/Sounds/b_success.ogg");
  Copy("Resources/Sounds/deny.wav", "Resources/Sounds/a_deny.wav");
  Copy("Resources/Sounds/deny.wav", "Resources/Sounds/c/nested.wav");  // folders are not read
  // File names compare by character value, where capitals come before small letters, so Z_loop
  // leads the list.
  Copy("Resources/Sounds/slime_loop.flac", "Resources/Sounds/Z_loop.flac");
  Write("Resources/Sounds/notes.txt", "not a sound");
  // Only the last extension is dropped, so this clip is named "a_deny.flac" and does not clash
  // with "a_deny". Its file sorts first of the two, since 'f' comes before 'w'.
  Copy("Resources/Sounds/deny.wav", "Resources/Sounds/a_deny.flac.wav");

  EXPECT_THAT(Names(Resources::LoadAllAudioClips("Sounds")),
              ElementsAre("Z_loop", "a_deny.flac", "a_deny", "b_success"));
  auto warnings = log.Texts(LogLevel::Warning);
  // The one warning is for the text file; the subfolder c is passed over silently.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_THAT(warnings[0], HasSubstr("Resources/Sounds/notes.txt: not an audio clip ("));
  EXPECT_THAT(warnings[0], HasSubstr("; skipped"));
}

TEST_F(AssetTest, ResourceFolderThatIsMissingEmptyOrHoldsNoClipsWarns) {
  std::filesystem::create_directories(dir / "Resources/Empty");
  Write("Resources/Junk/readme.md", "# sounds");
  EXPECT_TRUE(Resources::LoadAllAudioClips("Missing").empty());
  EXPECT_TRUE(Resources::LoadAllAudioClips("Empty").empty());
  EXPECT_TRUE(Resources::LoadAllAudioClips("Junk").empty());
  EXPECT_TRUE(Resources::LoadAllAudioClips("../outside").empty());
  auto warnings = log.Texts(LogLevel::Warning);
  // Four calls give five warnings: Junk has one for the file that is no clip and another for the
  // folder that yields none.
  ASSERT_EQ(warnings.size(), 5u);
  EXPECT_EQ(warnings[0], "No resource folder Resources/Missing in " + dir.string());
  EXPECT_EQ(warnings[1], "No audio clips in resource folder Resources/Empty");
  EXPECT_THAT(warnings[2], HasSubstr("Resources/Junk/readme.md: not an audio clip"));
  EXPECT_EQ(warnings[3], "No audio clips in resource folder Resources/Junk");
  EXPECT_EQ(warnings[4], "Resources/../outside: not a path inside the content folder");
}

TEST_F(AssetTest, SecondClipOfTheSameNameIsSkipped) {
  Copy("Resources/Sounds/deny.wav", "Resources/Sounds/deny.wav");
  Copy("Resources/Sounds/success.ogg", "Resources/Sounds/deny.ogg");
  auto clips = Resources::LoadAllAudioClips("Sounds");
  ASSERT_EQ(clips.size(), 1u);
  // Both files give the name "deny". The one kept is the first in file-name order, ".ogg" before
  // ".wav", not the first one copied.
  EXPECT_EQ(clips[0]->path, "Resources/Sounds/deny.ogg");
  EXPECT_THAT(log.Texts(LogLevel::Warning),
              ElementsAre("Resources/Sounds/deny.wav: a clip named \"deny\" is loaded already; "
                          "skipped"));
}

TEST_F(AssetTest, ShippedSoundsIncludeDenyAndAllLoad) {
  // A separate database on the repo's own folder, as the fixture's engine looks at the temporary
  // one.
  AssetDatabase shipped(repo);
  auto clips = shipped.LoadAllAudioClips("Resources/Sounds");
  EXPECT_THAT(Names(clips), ::testing::Contains("deny"));
  EXPECT_GE(clips.size(), 3u);
  // A skipped file would leave a warning, so an empty log proves that all of them loaded. The [0]
  // is evaluated only when the check fails, and then there is a text to show.
  EXPECT_TRUE(log.Texts().empty()) << log.Texts()[0];
}

TEST_F(AssetTest, SpritesAndVideosReadTheirHeaders) {
  Copy("sprites/item_icon.png", "sprites/item_icon.png");
  Copy("videos/preview.y4m", "videos/preview.y4m");
  SpriteRef icon = assets().LoadSprite("sprites/item_icon.png");
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->name, "item_icon");
  EXPECT_EQ(icon->width, 256);
  EXPECT_EQ(icon->height, 256);

  VideoClipRef preview = assets().LoadVideoClip("videos/preview.y4m");
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->width, 32);
  EXPECT_EQ(preview->frameRate, 10);
  EXPECT_EQ(preview->frameCount, 20);
  // 20 frames at 10 a second last 2 seconds.
  EXPECT_DOUBLE_EQ(preview->length, 2.0);

  // Four dots are no movie, yet the load must succeed: for this kind of file length 0 stands for
  // unknown, and nothing is logged.
  Write("videos/other.mp4", "....");
  VideoClipRef other = assets().LoadVideoClip("videos/other.mp4");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->length, 0) << "unknown";
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(AssetTest, BrokenAssetsLoadAsNullWithAnErrorNamingTheFile) {
  // At 31 bytes this is longer than the 24 the PNG reader needs, so it is refused for its
  // signature and not for being short.
  Write("sprites/fake.png", "GIF89a not a png at all, really");
  // A 4 x 4 picture in the default 4:2:0 layout takes 16 + 4 + 4 = 24 bytes, and "short" supplies
  // 5.
  Write("videos/cut.y4m", "YUV4MPEG2 W4 H4 F10:1\nFRAME\nshort");
  Write("videos/bad.y4m", "YUV4MPEG2 W4 F10:1\n");
  // Three planes of this size come to about 1.4e19 bytes, more than a signed 64-bit number holds,
  // so the size has to be refused before it is used in such a sum.
  Write("videos/huge.y4m", "YUV4MPEG2 W2147483647 H2147483647 F10:1 C444\nFRAME\n");
  // 16384 is the largest side accepted, so this file passes the size check and fails on its frame:
  // 3 bytes where 3 x 16384 x 16384 = 805306368 are needed.
  Write("videos/tall.y4m", "YUV4MPEG2 W16384 H16384 F10:1 C444\nFRAME\nxyz");
  struct Case {
    // The loaders return different types, so each case wraps its call and answers true when the
    // result is null.
    std::function<bool()> load;
    const char* error;
  };
  for (const Case& c : {
           Case{[&] { return !assets().LoadSprite("sprites/none.png"); },
                "sprites/none.png: no such image file"},
           Case{[&] { return !assets().LoadSprite("sprites/fake.png"); },
                "sprites/fake.png: not a PNG image"},
           Case{[&] { return !assets().LoadSprite("/etc/passwd"); },
                "/etc/passwd: not a path inside the content folder"},
           Case{[&] { return !assets().LoadSprite("sprites/../../x.png"); },
                "sprites/../../x.png: not a path inside the content folder"},
           Case{[&] { return !assets().LoadAudioClip("Resources/none.wav"); },
                "Resources/none.wav: no such audio file"},
           Case{[&] { return !assets().LoadVideoClip("videos/cut.y4m"); },
                "videos/cut.y4m: not a readable video clip (frame 0 is cut short)"},
           Case{[&] { return !assets().LoadVideoClip("videos/huge.y4m"); },
                "videos/huge.y4m: not a readable video clip (a picture of 2147483647 x 2147483647 "
                "is larger than 16384 x 16384)"},
           Case{[&] { return !assets().LoadVideoClip("videos/tall.y4m"); },
                "videos/tall.y4m: not a readable video clip (frame 0 is cut short)"},
           Case{[&] { return !assets().LoadVideoClip("videos/bad.y4m"); },
                "videos/bad.y4m: not a readable video clip (the header lacks a size or a frame "
                "rate)"},
       }) {
    // Cleared for each case, so that ElementsAre below demands exactly one error per failed load.
    log.Clear();
    EXPECT_TRUE(c.load()) << c.error;
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(c.error));
  }
}

TEST_F(AssetTest, NoContentPathLeadsOutOfTheFolderOrPastThePathLimit) {
  // A folder beside the content folder, reached through a link inside it.
  std::filesystem::path outside = dir.string() + "-outside";
  // The outside folder's path begins with the full path of the content folder, so a check that
  // merely compared text prefixes would let it through.
  std::filesystem::create_directories(outside);
  std::filesystem::copy_file(repo / "sprites/coin.png", outside / "coin.png",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::copy_file(repo / "Resources/Sounds/deny.wav", outside / "deny.wav",
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::create_directories(dir / "sprites");
  // One link is to a folder and the other to a file: a link must be followed wherever it stands in
  // the path.
  std::filesystem::create_directory_symlink(outside, dir / "sprites/linked");
  std::filesystem::create_symlink(outside / "deny.wav", dir / "deny.wav");
  Copy("sprites/coin.png", "sprites/inside.png");
  // A relative target is looked up from the link's own folder, here sprites/.
  std::filesystem::create_symlink("inside.png", dir / "sprites/alias.png");
  EXPECT_TRUE(assets().LoadSprite("sprites/alias.png")) << "a link that stays inside is fine";
  log.Clear();
  EXPECT_FALSE(assets().LoadSprite("sprites/linked/coin.png"));
  EXPECT_FALSE(assets().LoadAudioClip("deny.wav"));
  EXPECT_THAT(log.Texts(LogLevel::Error),
              ElementsAre("sprites/linked/coin.png: leads out of the content folder",
                          "deny.wav: leads out of the content folder"));

  log.Clear();
  // The path is ten million bytes long, but the error quotes just its first 48 characters.
  std::string huge(10'000'000, 'a');
  EXPECT_FALSE(assets().LoadSprite(huge));
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_EQ(log.Texts(LogLevel::Error)[0],
            std::string(48, 'a') + "...: a path longer than the file system allows (4096 bytes)");
  // This folder lies beside the content folder, not in it, so it is removed separately.
  std::filesystem::remove_all(outside);
}

TEST_F(AssetTest, DataAssetReadsTypedRecordsWithTheirAssets) {
  Copy("sprites/item_icon.png", "sprites/item_icon.png");
  Copy("videos/preview.y4m", "videos/preview.y4m");
  Copy("Resources/Sounds/deny.wav", "Resources/Sounds/deny.wav");
  // The second item leaves out kind, videos and preview and sets icon to null, which covers both
  // ways of giving no value.
  Write("data/items.json", R"({
    "prefix": "Game",
    "items": [
      {"index": 4, "kind": "VideoCount", "videos": 3, "icon": "sprites/item_icon.png",
       "preview": "videos/preview.y4m"},
      {"index": 5, "icon": null}
    ],
    "music": "Resources/Sounds/deny.wav"
  })");
  auto table = assets().LoadData<ItemTable>("data/items.json");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->prefix, "Game");
  ASSERT_EQ(table->items.size(), 2u);
  EXPECT_EQ(table->items[0].kind, Kind::VideoCount);
  // The same pointer shows that a sprite named inside a table comes from the same cache as one
  // loaded directly.
  EXPECT_EQ(table->items[0].icon, assets().LoadSprite("sprites/item_icon.png"));
  EXPECT_EQ(table->items[0].preview->frameCount, 20);
  EXPECT_EQ(table->items[1].videos, 5) << "an absent field keeps its default";
  EXPECT_FALSE(table->items[1].icon);
  EXPECT_EQ(table->music->name, "deny");
  EXPECT_EQ(assets().LoadData<ItemTable>("data/items.json"), table);
  EXPECT_TRUE(log.Texts().empty());
}

TEST_F(AssetTest, MalformedDataAssetNamesFileAndField) {
  struct Case {
    const char* json;
    const char* error;
  };
  for (const Case& c : {
           Case{R"({"items": [{"index": 1}, {"index": "two"}]})",
                "data/t.json:1:36: items[1].index: expected an integer, found a text"},
           Case{R"({"items": [{"kind": "Shop"}]})",
                "data/t.json:1:21: items[0].kind: unknown value \"Shop\" (one of: Free, "
                "VideoCount)"},
           Case{R"({"prefix": "x", "colour": 3})", "data/t.json:1:27: colour: unknown field"},
           Case{R"({"items": [{"icon": "sprites/gone.png"}]})",
                "data/t.json:1:21: items[0].icon: sprites/gone.png: no such image file"},
           Case{R"({"music": "../secret.wav"})",
                "data/t.json:1:11: music: ../secret.wav: not a path inside the content folder"},
           Case{R"([1, 2])", "data/t.json:1:1: expected an object, found a list"},
           Case{"{\"items\": [{\"index\": 1}],\n \"items\": []}",
                "data/t.json:2:2: not valid JSON: the key \"items\" appears twice"},
           Case{R"({"items": [{"videos": 1e999}]})",
                "data/t.json:1:23: not valid JSON: a number beyond the range of a double"},
           Case{R"({"items": [{"kind": 1}, {"kind": 2}]})",
                "data/t.json:1:34: items[1].kind: unknown value 2 (one of: Free = 0, VideoCount = "
                "1)"},
           Case{R"({"prefix": "x", )",
                "data/t.json:1:17: not valid JSON: expected a key in quotes"},
       }) {
    std::filesystem::remove_all(dir / "data");
    // All cases use one path without calling Forget, which works because a failed load leaves
    // nothing in the cache.
    Write("data/t.json", c.json);
    log.Clear();
    EXPECT_FALSE(assets().LoadData<ItemTable>("data/t.json")) << c.json;
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(c.error));
  }

  Write("data/broken.json", R"({"prefix": )");
  EXPECT_FALSE(assets().LoadData<ItemTable>("data/broken.json"));
  // From here on the log is no longer cleared, so only its last entry belongs to the latest load.
  // Column 12 is one past the 11 characters of the file.
  EXPECT_THAT(log.Texts(LogLevel::Error).back(),
              HasSubstr("data/broken.json:1:12: not valid JSON"));
  EXPECT_FALSE(assets().LoadData<ItemTable>("data/none.json"));
  EXPECT_EQ(log.Texts(LogLevel::Error).back(), "data/none.json: no such data file");

  // A failure is not cached: the fixed file loads.
  Write("data/broken.json", R"({"prefix": "fixed"})");
  ASSERT_TRUE(assets().LoadData<ItemTable>("data/broken.json"));
  EXPECT_EQ(assets().LoadData<ItemTable>("data/broken.json")->prefix, "fixed");
}

TEST_F(AssetTest, ForgottenDataIsReadAgainAndWhatWasHandedOutStays) {
  Write("data/items.json", R"({"prefix": "old"})");
  auto old = assets().LoadData<ItemTable>("data/items.json");
  EXPECT_FALSE(assets().LoadData<ItemTable>("data/missing.json"));
  // The missing file is listed too: RequireData notes the path before it tries to read, so a file
  // that appears later can be matched to an earlier request.
  EXPECT_THAT(assets().DataPaths(), ElementsAre("data/items.json", "data/missing.json"));
  Write("data/items.json", R"({"prefix": "new"})");
  // The file on disk has already changed, so getting the old pointer shows that the cache
  // answered.
  EXPECT_EQ(assets().LoadData<ItemTable>("data/items.json"), old) << "cached until forgotten";
  assets().Forget("data/items.json");
  auto fresh = assets().LoadData<ItemTable>("data/items.json");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->prefix, "new");
  EXPECT_EQ(old->prefix, "old");
  // Each record has its own address in paths_, so the old one still finds its path after the new
  // one is loaded from it.
  EXPECT_EQ(assets().PathOf(old.get()), "data/items.json");
}

TEST_F(AssetTest, DataAssetsNameOtherDataAssetsByPath) {
  Write("data/items.json", R"({"prefix": "Shop"})");
  Write("data/a.json", R"({"main": "data/items.json", "next": "data/b.json"})");
  Write("data/b.json", R"({"main": "data/items.json"})");
  auto a = assets().LoadData<Catalog>("data/a.json");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->main->prefix, "Shop");
  EXPECT_EQ(a->next->main, a->main) << "one table, loaded once";
  // Writing turns the pointers back into paths through PathOf, asked of the running engine's
  // database, so the records must have been loaded by that one.
  EXPECT_EQ(FieldsOf<Catalog>().Write(*a),
            Json::parse(R"({"main": "data/items.json", "next": "data/b.json"})"));

  Write("data/loop.json", R"({"next": "data/loop2.json"})");
  Write("data/loop2.json", R"({"next": "data/loop.json"})");
  // While loop.json is being read, loop2.json asks for it again and finds it in loading_. Each
  // level puts its own position and field in front of the message, so the error reads from the
  // outer file inwards.
  EXPECT_FALSE(assets().LoadData<Catalog>("data/loop.json"));
  EXPECT_THAT(
      log.Texts(LogLevel::Error),
      ElementsAre("data/loop.json:1:10: next: data/loop2.json:1:10: next: data/loop.json: refers "
                  "back to itself"));
}

TEST_F(AssetTest, RenderTexturesAreSharedByName) {
  RenderTextureRef a = assets().GetRenderTexture("preview", 128, 64);
  // This call asks for the default 256 x 256, yet gets the 128 x 64 texture made above.
  EXPECT_EQ(assets().GetRenderTexture("preview"), a);
  EXPECT_EQ(a->width(), 128);
  EXPECT_EQ(a->height(), 64);
  EXPECT_NE(assets().GetRenderTexture("other"), a);
}

}  // namespace
}  // namespace minihub
