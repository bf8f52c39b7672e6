/*
 * Tests the app layer from option parsing up to whole program runs. The first groups call the
 * option parser, the command line splitter and the session clock directly. The runner groups write
 * small scenes into a temporary folder, feed command lines to a Runner and compare the transcript
 * lines it hands to a callback. Probe, a component defined here, makes creation, frames, pauses,
 * typed calls and a static event visible in that transcript. ConsoleTest and WatchTest build on
 * the RunnerTest fixture, whose config must be adjusted before a Runner is constructed from it.
 * The last group drives RunProgram with temporary files in place of the standard streams.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/app_main.h"
#include "app/command_line.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/scene_watch.h"
#include "app/session_clock.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/session/session_commands.h"
#include "platform/session/static_events.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/clickable.h"

namespace minihub {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// ---- options ----

Environment TestEnvironment() {
  // A fixed environment, so the expected paths do not depend on the machine or user running the
  // tests. With content set, the content folder comes from there; a test of the other places has
  // to reset it first.
  Environment env;
  env.xdgDataHome = "/xdg";
  env.home = "/home/ann";
  env.content = "/repo/content";
  env.workingDir = "/work";
  return env;
}

// The data folder falls back in steps: an absolute XDG folder, then .local/share under the home
// folder, then minihub-data in the working directory when neither variable is set.
TEST(OptionsTest, DefaultsFollowTheEnvironment) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string dataDir;
  } cases[] = {
      {"/xdg", "/home/ann", "/xdg/minihub"},
      {"relative/xdg", "/home/ann", "/home/ann/.local/share/minihub"},  // ignored when relative
      {std::nullopt, "/home/ann", "/home/ann/.local/share/minihub"},
      {std::nullopt, std::nullopt, "/work/minihub-data"},
  };
  for (const Case& c : cases) {
    Environment env = TestEnvironment();
    env.xdgDataHome = c.xdg;
    env.home = c.home;
    AppOptions options;
    std::string error;
    // An empty argument list must parse, so whatever ends up in options is a default worked out
    // from env alone.
    ASSERT_TRUE(ParseAppOptions({}, env, options, error)) << error;
    EXPECT_EQ(options.dataDir, c.dataDir);
    EXPECT_EQ(options.contentDir, "/repo/content");
    EXPECT_FALSE(options.script);
    EXPECT_FALSE(options.clock);
  }
}

// The order of preference is tested from the bottom up: each step creates a folder that ranks
// above the one chosen before, and the same call must then switch to it.
TEST(OptionsTest, AnInstalledProgramFindsTheContentInstalledWithIt) {
  TempDir temp;
  Environment env = TestEnvironment();
  // TestEnvironment names a content folder outright, which would decide the question before the
  // folders compared here are looked at.
  env.content.reset();
  env.workingDir = temp.Path();  // no ./content here
  env.builtInContent = "/repo/content";
  env.installedContent = temp.Path() / "share" / "minihub" / "content";
  AppOptions options;
  std::string error;
  ASSERT_TRUE(ParseAppOptions({}, env, options, error)) << error;
  EXPECT_EQ(options.contentDir, "/repo/content");  // nothing installed: the source tree's
  // The folders made here are given a scenes subfolder, as a content folder has; the check command
  // likewise refuses a folder without one.
  std::filesystem::create_directories(env.installedContent / "scenes");
  ASSERT_TRUE(ParseAppOptions({}, env, options, error)) << error;
  EXPECT_EQ(options.contentDir, env.installedContent);
  std::filesystem::create_directories(temp.Path() / "content" / "scenes");
  ASSERT_TRUE(ParseAppOptions({}, env, options, error)) << error;
  EXPECT_EQ(options.contentDir, temp.Path() / "content");  // ./content still comes first
}

// Values are accepted both as the next word and after an equals sign, so the list mixes "--content
// c" with "--data=d". The script "-" must come through unchanged, because RunProgram compares
// against it to read commands from its input stream instead of a file.
TEST(OptionsTest, EveryOptionIsRead) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseAppOptions(
      {"--content", "c", "--data=d", "--scene", "menu", "--script", "-", "--realtime", "--strict",
       "--clock", "2024-01-15T10:00:00+02:00", "--seed", "7", "--android-api", "20", "--watch"},
      TestEnvironment(), o, error))
      << error;
  EXPECT_EQ(o.contentDir, "c");
  EXPECT_EQ(o.dataDir, "d");
  EXPECT_EQ(o.scene, "menu");
  EXPECT_EQ(o.script, "-");
  EXPECT_TRUE(o.realtime);
  EXPECT_TRUE(o.strict);
  EXPECT_EQ(o.clock, "2024-01-15T10:00:00+02:00");
  EXPECT_EQ(o.seed, 7u);
  EXPECT_EQ(o.androidApi, 20);
  EXPECT_TRUE(o.watch);
  EXPECT_FALSE(o.help);
  // The same options object is parsed into again. It held API level 20 from the call above, so
  // "none" has to end with no value at all and not with the old one.
  ASSERT_TRUE(ParseAppOptions({"--android-api", "none"}, TestEnvironment(), o, error));
  EXPECT_FALSE(o.androidApi) << "a host without the Android bridge";
}

// Covers a missing value, an empty value after the equals sign, a value given to a flag, an option
// that depends on another, and numbers that are out of range or followed by other characters
// ("1x").
TEST(OptionsTest, BadOptionsAreRefusedWithAReason) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--data"}, "--data needs a value"},
      {{"--data="}, "--data needs a value"},
      {{"--frames", "3"}, "unknown option \"--frames\""},
      {{"extra"}, "unknown option \"extra\""},
      {{"--strict=yes"}, "--strict takes no value"},
      {{"--screenshot", "a.png"}, "--screenshot needs --window"},
      {{"--clock", "tomorrow"}, "--clock expects an ISO-8601 time"},
      {{"--seed", "-1"}, "--seed expects a whole number of 0 or more"},
      {{"--seed", "1x"}, "--seed expects a whole number of 0 or more"},
      {{"--android-api", "0"}, "--android-api expects an API level"},
  };
  for (const Case& c : cases) {
    AppOptions options;
    std::string error;
    EXPECT_FALSE(ParseAppOptions(c.args, TestEnvironment(), options, error)) << c.args[0];
    // A substring match, so the table holds just the part of the message that identifies the
    // reason.
    EXPECT_THAT(error, HasSubstr(c.error));
  }
}

// ---- command lines ----

TEST(CommandLineTest, WordsQuotesAndComments) {
  // Quotes group characters without ending a word: in the last case a, the quoted "b c" and d join
  // into the single word "ab cd". A # starts a comment at the beginning of a word, while inside a
  // word it is kept, which object paths such as Play#1 rely on.
  struct Case {
    std::string line;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"   # only a comment", {}},
      {"frames 3", {"frames", "3"}},
      {"\tframes   3  # then more", {"frames", "3"}},
      {"prefs \"a key\"", {"prefs", "a key"}},
      {"prefs \"say \\\"hi\\\" \\\\ \"", {"prefs", "say \"hi\" \\ "}},
      {"tap Canvas/Play#1", {"tap", "Canvas/Play#1"}},  // a # inside a word is the word's
      {"prefs \"\"", {"prefs", ""}},
      {"x a\"b c\"d", {"x", "ab cd"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(SplitCommandLine(c.line, words, error)) << c.line << ": " << error;
    EXPECT_EQ(words, c.words) << c.line;
  }
  // Two refusals: a quote that is never closed, and a backslash followed by n. The accepted lines
  // above show a backslash before a quote or another backslash.
  for (std::string bad : {"prefs \"open", "prefs \"a\\n\""}) {
    std::vector<std::string> words;
    std::string error;
    EXPECT_FALSE(SplitCommandLine(bad, words, error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

// ---- wall clock ----

TEST(SessionClockTest, AFixedClockMovesWithFramesAndCommandsOnly) {
  // ParseClockText fills in both the instant and the zone. The zone is a shared pointer, and null
  // means that the text carried no offset.
  WallTime start;
  std::shared_ptr<const TimeZone> zone;
  ASSERT_TRUE(ParseClockText("2024-01-15T10:00:00+02:00", start, zone));
  ASSERT_NE(zone, nullptr);
  SessionClock clock(start, zone);
  EXPECT_EQ(LocalTimeText(clock), "2024-01-15T10:00:00+02:00");
  EXPECT_EQ(FormatIso8601(clock.NowUtc()), "2024-01-15T08:00:00Z");
  // 90 frames of 1/60 s make exactly 1.5 s. Rounding each frame to whole milliseconds would miss
  // that: 90 times 17 ms is 1530 ms, and 90 times 16 ms is 1440 ms.
  for (int i = 0; i < 90; i++) clock.Elapse(1.0 / 60);
  EXPECT_EQ(clock.NowUtc(), start + std::chrono::milliseconds(1500));
  // From 10:00:01.5 an hour back is 09:00:01.5; the text form drops the half second.
  clock.Shift(-3600);
  EXPECT_EQ(LocalTimeText(clock), "2024-01-15T09:00:01+02:00");
  WallTime later;
  // This parse replaces the local zone pointer with the one for Z, but the clock goes on showing
  // +02:00 because it has its own zone from construction.
  ASSERT_TRUE(ParseClockText("2024-03-01T00:00:00Z", later, zone));
  clock.Set(later);
  EXPECT_EQ(LocalTimeText(clock), "2024-03-01T02:00:00+02:00");  // the zone stays

  ASSERT_TRUE(ParseClockText("2024-01-15T10:00:00", start, zone));
  EXPECT_EQ(zone, nullptr);  // no offset written: the caller keeps its zone
  ASSERT_TRUE(ParseClockText("2024-01-15T10:00:00-05:30", start, zone));
  // An offset of -05:30 is minus (5 * 60 + 30) minutes, so the sign applies to the minutes as well
  // as the hours.
  EXPECT_EQ(zone->OffsetAt(start), -std::chrono::minutes(330));
  EXPECT_FALSE(ParseClockText("2024-13-01T00:00:00Z", start, zone));
}

// Shift and Set report a time outside the range by returning false and leave the clock where it
// was. Elapse has no result to check and stops at the limit instead.
TEST(SessionClockTest, ShiftsAndSetsStayWithinTheYearsOneTo9999) {
  WallTime start;
  std::shared_ptr<const TimeZone> zone;
  ASSERT_TRUE(ParseClockText("2024-01-15T10:00:00Z", start, zone));
  SessionClock clock(start, zone);
  // 1e13 seconds is already over 300,000 years, and 1e300 fits no integer tick count, so the range
  // has to be checked before the shift is converted and added.
  for (double shift : {1e13, -1e13, 1e18, -1e18, 1e300}) EXPECT_FALSE(clock.Shift(shift)) << shift;
  EXPECT_EQ(clock.NowUtc(), start);
  WallTime year0;
  // Year 0 is valid text for the parser; it is the clock that refuses it.
  ASSERT_TRUE(ParseClockText("0000-06-01T00:00:00Z", year0, zone));
  EXPECT_FALSE(clock.Set(year0));
  EXPECT_EQ(clock.NowUtc(), start);
  ASSERT_TRUE(clock.Set(LatestClockTime()));
  // The first 19 characters are the date and time down to the second, which leaves out any
  // fraction the latest time may carry.
  EXPECT_EQ(FormatIso8601(clock.NowUtc()).substr(0, 19), "9999-12-31T23:59:59");
  EXPECT_FALSE(clock.Shift(1));
  clock.Elapse(1e18);  // a long run of frames stops at the end of the range
  EXPECT_EQ(clock.NowUtc(), LatestClockTime());
  ASSERT_TRUE(clock.Set(EarliestClockTime()));
  EXPECT_EQ(LocalTimeText(clock).substr(0, 10), "0001-01-01");
}

// A clock made without a start time follows the machine, so the comparisons are loose: two
// readings of the time are never taken at the same instant.
TEST(SessionClockTest, TheSystemClockCanBeShifted) {
  SessionClock clock;
  clock.Elapse(3600);  // frames do not move the machine's clock
  auto gap = clock.NowUtc() - std::chrono::system_clock::now();
  // Had Elapse counted, the gap would be about 60 minutes; half of that separates the two outcomes
  // clearly.
  EXPECT_LT(std::chrono::abs(gap), std::chrono::minutes(30));
  clock.Shift(86400);
  gap = clock.NowUtc() - std::chrono::system_clock::now();
  // The shift is 24 hours, and the hour of slack absorbs the time between the two readings.
  EXPECT_GT(gap, std::chrono::hours(23));
}

// ---- the runner ----

// A component that shows what the runner drives: creation across restarts (a stored count),
// frames, the pause notification and the log.
class Probe : public Component {
 public:
  // The preference under which runs are counted. It is a field so that a scene can give a second
  // Probe its own counter and leave ProbeRuns to the first.
  std::string key = "ProbeRuns";
  // Goes up by one per OnFrame call, however long the frame is. Add changes it too, and Describe,
  // Poke and the pause message report it.
  int32_t frames = 0;
  std::string text = "ready";
  // Reads the stored count and writes it back one higher, so the number in the log tells how often
  // a Probe with this key was created on this store. With nothing stored yet the count starts at
  // 1.
  void OnCreated() override {
    int32_t runs = engine().prefs().GetInt(key) + 1;
    engine().prefs().SetInt(key, runs);
    Log::Info("Probe run " + IntText(runs));
  }
  void OnFrame() override { frames++; }
  // Runs when the pause is delivered, which is during the next frame and not at the pause command.
  // The count in the message shows that it comes before that frame's OnFrame.
  void OnAppPause(bool paused) override {
    Log::Warning("Probe paused: " + BoolText(paused) + " after " + IntText(frames) + " frames");
  }
  // Makes the fields known by name to scene settings and to the get, set and state commands. The
  // order matters to the tests: state --all prints key, frames, text in this sequence.
  static void DescribeFields(FieldTable<Probe>& t) {
    t.Field("key", &Probe::key).Field("frames", &Probe::frames).Field("text", &Probe::text);
  }

  // Operations for the console.
  static inline Event<int32_t, std::string> OnPoke;
  // Returns the new total, not the amount added, since the value of the assignment is the updated
  // field. A call with 5 on a fresh Probe prints 5.
  int32_t Add(int32_t n) { return frames += n; }
  // Takes a text, a truth value and a decimal number, so one call exercises three kinds of console
  // argument. With frames at 5, the arguments "x y", true and 0.5 give "x y!2.5".
  std::string Describe(const std::string& prefix, bool loud, float scale) const {
    return prefix + (loud ? "!" : ".") + FloatText(scale * static_cast<float>(frames));
  }
  // Takes and returns a component pointer, which the console writes as an object path. Null is a
  // valid argument: nothing is exchanged and null comes back.
  Probe* Swap(Probe* other) {
    if (other != nullptr) std::swap(text, other->text);
    return other;
  }
  // Passes the current values to whoever listens. The event is static, so all Probes share it, and
  // so do Runners that follow one another in this test process.
  void Poke() { OnPoke.Raise(frames, text); }
  // Clears the handlers of the shared event, not just those added through this Probe. The watch
  // test uses it to show that a console watch keeps reporting afterwards.
  void Forget() { OnPoke.Clear(); }
};
// Ties the class to the type name "Probe" that scene files and the add command use.
MINIHUB_REGISTER_COMPONENT(Probe);
MINIHUB_CALLABLE(Probe, Add);
MINIHUB_CALLABLE(Probe, Describe);
MINIHUB_CALLABLE(Probe, Swap);
// Operations declared clickable can be called from the console as well. The listing that a bare
// call command prints names the operations in the same order as these declarations, and a test
// compares it line by line.
MINIHUB_CLICKABLE(Probe, Poke);
MINIHUB_CLICKABLE(Probe, Forget);
MINIHUB_STATIC_EVENT(Probe, OnPoke);

// A subsystem's own command, registered the way every subsystem does.
MINIHUB_SESSION_COMMAND_AS(ProbeSay, "probe-say", "probe-say WORD", "prints a word") {
  // The thrown text becomes an error line in the transcript, with the line number and command name
  // put in front and the usage added behind. The session then goes on unless --strict is set.
  if (args.size() != 1) throw SessionError("expected one word");
  // The word goes out twice on purpose of the two channels: the log line disappears after "log
  // off", while a Transcript line is the command's own output.
  Log::Info("saying " + args[0]);
  Transcript::Print("[probe] " + args[0]);
}

// Gives each test its own content folder with one scene, plus a config to adjust. No store file is
// set here, so a new Runner starts with empty preferences, while a restart inside one Runner keeps
// them.
class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    std::filesystem::create_directories(content / "scenes");
    // The position has two numbers, and state prints it as "1, 2, 0", the third being filled in.
    // The inactive object has no components and serves the tests that need a plain or hidden one.
    WriteScene("probe", R"({"objects": [
      {"name": "Root", "children": [
        {"name": "Probe", "position": [1, 2], "components": [{"type": "Probe"}]},
        {"name": "Off", "active": false}]}]})");
    config.contentDir = content;
    // A fixed clock with its offset written out makes printed times the same on any machine and in
    // any time zone.
    config.clock = "2024-01-15T10:00:00+02:00";
  }

  void WriteScene(const std::string& name, const std::string& json) {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before a Runner can read it. An existing scene of that name is overwritten.
    std::ofstream(content / "scenes" / (name + ".json")) << json;
  }

  // Runs a script and returns the exit status; the transcript lands in `lines`.
  int Session(const std::string& script) {
    // Cleared first, so a test can run several sessions and compare just the last one.
    lines.clear();
    Runner runner(config, [this](std::string_view line) { lines.emplace_back(line); });
    // A failed start gives -1, which no test can mistake for the 0 and 1 that Run returns.
    if (!runner.Start()) return -1;
    std::istringstream in(script);
    return runner.Run(in, false);
  }

  // Must stay declared before content, which is initialised from its path; members are initialised
  // in the order of declaration.
  TempDir temp{"app"};
  std::filesystem::path content = temp.Path();
  // Read when a Runner is constructed, so a test changes it before it calls Session.
  RunnerConfig config;
  std::vector<std::string> lines;
};

TEST_F(RunnerTest, TheTranscriptInterleavesLogAndOutputAndBadLinesDoNotStopTheRun) {
  EXPECT_EQ(Session("# a session\n"
                    "frames 2\n"
                    "pause\n"
                    "jump 3\n"
                    "frames\n"
                    "frames 1   # delivers the pause\n"
                    "probe-say hello\n"
                    "probe-say\n"
                    "restart\n"
                    "prefs\n"
                    "prefs \"no such key\"\n"),
            0);
  EXPECT_THAT(
      lines,
      ElementsAre("[info] Probe run 1",  //
                  "> frames 2",          //
                  "> pause",             //
                  "> jump 3", "[error] line 4: unknown command \"jump\" (help lists the commands)",
                  "> frames",
                  "[error] line 5: frames: expected N and at most a frame length (usage: frames N "
                  "[SECONDS])",
                  "> frames 1   # delivers the pause",  //
                  "[warning] Probe paused: True after 2 frames",
                  "> probe-say hello",  //
                  "[info] saying hello",
                  "[probe] hello",  //
                  "> probe-say",
                  "[error] line 8: probe-say: expected one word (usage: probe-say WORD)",
                  "> restart",                //
                  "[info] Probe run 2",       // the store outlived the process
                  "> prefs",                  //
                  "ProbeRuns = 2 (int)",      //
                  "> prefs \"no such key\"",  //
                  "no such key is not set"));
}

// A dependency check still held when its process ends (a restart, the end of the script) must
// not keep the engine waiting for its worker: the session would never end.
TEST_F(RunnerTest, AHeldAnalyticsCheckLetsTheProcessEnd) {
  // Declared outside the block below so that the handles outlive the Runner and the second one can
  // be examined after the Runner is gone.
  std::vector<DependencyCheck> checks;
  {
    Runner runner(config, [this](std::string_view line) { lines.emplace_back(line); });
    ASSERT_TRUE(runner.Start());
    // Fetches the engine anew on each call, because the restart in between puts a new one in place
    // and the simulated SDK has to be installed on that.
    auto hold = [&] {
      auto& sdk = SimulatedAnalyticsSdk::Install(runner.engine());
      sdk.HoldChecks();
      checks.push_back(sdk.CheckAndFixDependenciesAsync());
    };
    hold();
    EXPECT_TRUE(runner.Execute("restart", 1));
    // The check was held and not released by the test, so it can be done here only because ending
    // the old process completed it.
    EXPECT_TRUE(checks[0].isDone());
    hold();
  }
  // The same for the other way a process ends: the closing brace above destroyed the Runner while
  // the second check was held.
  EXPECT_TRUE(checks[1].isDone());
}

TEST_F(RunnerTest, StrictStopsAtTheFirstBadLine) {
  config.strict = true;
  EXPECT_EQ(Session("frames 1\nframes -1\nprobe-say never\n"), 1);
  EXPECT_THAT(lines, ElementsAre("[info] Probe run 1", "> frames 1", "> frames -1",
                                 "[error] line 2: frames: the frame count must be a whole number "
                                 "of 0 or more, not \"-1\" (usage: frames N [SECONDS])",
                                 "[error] stopped at line 2 (--strict)"));
}

// One session per case, each with a single bad line, so the error is the last line of the
// transcript. Parsing a number is not enough: "nan" is read as a number but compares false with
// any bound, and 1e308 is finite yet far beyond a day. The frame limit follows from the same day:
// 86400 s times 60 frames is 5184000. The path "../scenes/probe" would lead to an existing file,
// and is still no scene name.
TEST_F(RunnerTest, ArgumentsAreChecked) {
  struct Case {
    std::string line, error;
  } cases[] = {
      {"wait soon", "wait: the time must be a number of 0 or more, not \"soon\""},
      {"wait -1", "wait: the time must be a number of 0 or more"},
      {"wait nan", "wait: the time must be a number of 0 or more"},
      {"timescale -2", "timescale: the time scale must be a number of 0 or more"},
      {"clock 5", "clock: expected +SECONDS, -SECONDS or set ISO-8601"},
      {"clock +x", "clock: expected +SECONDS or -SECONDS, not \"+x\""},
      {"clock set noon", "clock: expected an ISO-8601 time"},
      {"log maybe", "log: expected on or off"},
      {"load nowhere", "load: there is no scene \"nowhere\""},
      {"load ../scenes/probe", "load: there is no scene \"../scenes/probe\""},
      {"state Root/Nope", "state: there is no object \"Root/Nope\""},
      {"pause now", "pause: takes no arguments"},
      {"prefs a b", "prefs: expected at most one key"},
      {"help nothing", "help: there is no command \"nothing\""},
      {"prefs \"open", "line 1: unterminated quote"},
      // One line asks for a day of game time at most, and quotes long input in part.
      {"wait 1e308", "wait: the time must be at most 86400 seconds (a day), not \"1e308\""},
      {"frames 9223372036854775807",
       "frames: the frame count must be at most 5184000 (a day of frames)"},
      {"frames 1 1e308", "frames: the frame length must be at most 86400 seconds"},
      {"help " + std::string(100000, 'x'),
       "help: there is no command \"" + std::string(48, 'x') + "...\""},
      {"call " + std::string(100000, 'x') + " Probe.Add 1",
       "call: there is no object \"" + std::string(48, 'x') + "...\""},
      {"call Root/Probe Probe." + std::string(100000, 'x'),
       "call: Probe has no callable operation \"" + std::string(48, 'x') + "...\""},
      {std::string(100000, 'x'), "unknown command \"" + std::string(48, 'x') + "...\""},
  };
  for (const Case& c : cases) {
    Session(c.line + "\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.back(), HasSubstr(c.error)) << c.line.substr(0, 60);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix
    // without scanning the rest of a long line.
    EXPECT_EQ(lines.back().rfind("[error] line 1: ", 0), 0u) << lines.back().substr(0, 200);
    // Inputs of 100,000 characters must not be repeated in full; the messages keep the first 48
    // and add three dots.
    EXPECT_LT(lines.back().size(), 400u) << c.line.substr(0, 60);
  }
}

// A scene with two probes, the second with its own key so its runs are not counted.
class ConsoleTest : public RunnerTest {
 protected:
  ConsoleTest() {
    // Twin overrides both key and text, so the two probes can be told apart in output and
    // ProbeRuns counts the first probe alone.
    WriteScene("console", R"({"objects": [
      {"name": "Root", "children": [
        {"name": "Probe", "components": [{"type": "Probe"}]},
        {"name": "Twin", "components": [{"type": "Probe",
                        "settings": {"key": "TwinRuns", "text": "twin"}}]},
        {"name": "Off", "active": false}]}]})");
    config.scene = "console";
  }
  // A session without the log; lines holds what the script printed.
  void Console(const std::string& script) {
    // The added line makes the script's own first line number 2, which is the number the error
    // checks of these tests expect.
    Session("log off\n" + script);
    auto start = std::find(lines.begin(), lines.end(), "> log off");
    // Drops everything up to and including the echo of "log off", and with it the log lines from
    // creating the probes.
    lines.erase(lines.begin(), start + 1);
  }
};

// The calls build on each other: Add brings frames to 5, Describe multiplies that by 0.5 to get
// 2.5, and Swap gives the first probe Twin's text, which the get then shows. An operation without
// a result prints "done", and call with just an object lists what can be called on it.
TEST_F(ConsoleTest, CallRunsDeclaredOperationsWithTypedArgumentsAndPrintsResults) {
  Console(
      "call Root/Probe Probe.Add 5\n"
      "call Root/Probe Probe.Describe \"x y\" true 0.5\n"
      "call Root/Probe Probe.Swap Root/Twin\n"
      "get Root/Probe Probe.text\n"
      "call Root/Probe Probe.Swap null\n"
      "call Root/Probe Probe.Poke\n"
      "call Root/Probe\n");
  EXPECT_THAT(
      lines,
      ElementsAre("> call Root/Probe Probe.Add 5", "Probe.Add -> 5",
                  "> call Root/Probe Probe.Describe \"x y\" true 0.5",
                  "Probe.Describe -> \"x y!2.5\"", "> call Root/Probe Probe.Swap Root/Twin",
                  "Probe.Swap -> Root/Twin", "> get Root/Probe Probe.text", "Probe.text = \"twin\"",
                  "> call Root/Probe Probe.Swap null", "Probe.Swap -> null",
                  "> call Root/Probe Probe.Poke", "Probe.Poke done", "> call Root/Probe",
                  "  Probe.Add int", "  Probe.Describe text true|false number", "  Probe.Swap PATH",
                  "  Probe.Poke", "  Probe.Forget"));
}

// The cases reach different stages: finding the object, the component and the operation, counting
// the arguments, then converting them. Root/Off exists but has no Probe, so it fails differently
// from the missing Root/Gone, and 99999999999 is an integer too large for 32 bits.
TEST_F(ConsoleTest, ConsoleCommandsRefuseBadInputAndChangeNothing) {
  struct Case {
    std::string line, error;
  } cases[] = {
      {"call Root/Nope Probe.Add 1", "call: there is no object \"Root/Nope\""},
      {"call Root/Probe Add 1", "call: expected Component.Operation, not \"Add\""},
      {"call Root/Probe Lock.Add 1", "call: \"Root/Probe\" has no Lock (it has Probe)"},
      {"call Root/Probe Probe.Sub 1",
       "call: Probe has no callable operation \"Sub\" (callable: Add"},
      {"call Root/Probe Probe.Add", "call: Probe.Add takes 1 argument, got 0 (Probe.Add int)"},
      {"call Root/Probe Probe.Add many",
       "call: Root/Probe: Probe.Add argument 1: expected an integer, found a text"},
      {"call Root/Probe Probe.Add 1.5", "expected an integer, found a decimal number"},
      {"call Root/Probe Probe.Add 99999999999", "integer out of range"},
      {"call Root/Probe Probe.Describe a maybe 1", "argument 2: expected true or false"},
      {"call Root/Probe Probe.Swap Root/Gone", "argument 1: no object \"Root/Gone\" in the scene"},
      {"call Root/Probe Probe.Swap Root/Off", "argument 1: \"Root/Off\" has no such component"},
      {"set Root/Probe Probe.frames lots", "Probe.frames: expected an integer, found a text"},
      {"set Root/Probe Probe.speed 1", "set: Probe has no field \"speed\""},
      {"get Root/Probe Probe.speed", "get: Probe has no field \"speed\""},
      {"enable Root/Probe Button", "enable: \"Root/Probe\" has no Button"},
      {"add Root/Probe Nothing", "add: there is no component type \"Nothing\""},
      {"destroy Root/Gone", "destroy: there is no object \"Root/Gone\""},
      {"deactivate", "deactivate: expected one object path"},
      {"watch OnNothing", "watch: there is no static event \"OnNothing\""},
      {"unwatch OnPoke", "unwatch: OnPoke is not watched"},
      {"zone 02:00", "zone: expected an offset such as +02:00, -05:30 or Z, not \"02:00\""},
      {"zone +25:00", "zone: expected an offset"},
      {"frames 2 0", "frames: the frame length must be more than 0"},
      {"frames 2 soon", "frames: the frame length must be a number of 0 or more"},
      {"prefs set K bytes 1", "prefs: expected int, float or text, not \"bytes\""},
  };
  for (const Case& c : cases) {
    // Both probes are printed after the bad line, since a refused Swap or set could have touched
    // either. With --all the fields that still have their default values are printed too.
    Console(c.line + "\nstate --all Root/Probe\nstate --all Root/Twin\n");
    ASSERT_GE(lines.size(), 3u) << c.line;
    EXPECT_THAT(lines[1], HasSubstr(c.error)) << c.line;
    EXPECT_EQ(lines[1].rfind("[error] line 2: ", 0), 0u) << lines[1];
    // Nothing changed: both probes as the scene made them.
    EXPECT_THAT(
        std::vector<std::string>(lines.begin() + 2, lines.end()),
        ElementsAre("> state --all Root/Probe", "Root/Probe", "  active: True, in hierarchy: True",
                    "  activated: 0 times", "  position: 0, 0, 0", "  Probe",
                    "    key = \"ProbeRuns\"", "    frames = 0", "    text = \"ready\"",
                    "> state --all Root/Twin", "Root/Twin", "  active: True, in hierarchy: True",
                    "  activated: 0 times", "  position: 0, 0, 0", "  Probe",
                    "    key = \"TwinRuns\"", "    frames = 0", "    text = \"twin\""))
        << c.line;
  }
}

// Frames go from 7 to 9: the three frames while the component is disabled do not count, and the
// two after it is enabled do, even at 500 seconds each. Setting the text field to 12 stores a
// text, because the field's type decides how the word is read.
TEST_F(ConsoleTest, FieldsComponentsAndObjectsChangeFromTheConsole) {
  Console(
      "set Root/Probe Probe.frames 7\n"
      "set Root/Probe Probe.text 12\n"
      "get Root/Probe Probe.text\n"
      "disable Root/Probe Probe\n"
      "frames 3\n"
      "get Root/Probe Probe.frames\n"
      "enable Root/Probe Probe\n"
      "frames 2 500\n"
      "get Root/Probe Probe.frames\n"
      "deactivate Root\n"
      "activate Root/Off\n"
      "activate Root\n"
      "add Root/Off Probe\n"
      "destroy Root/Twin\n"
      "frames 1\n"
      "state\n"
      "prefs ProbeRuns\n");
  // The matchers have to pair with different lines, so the two entries for frames = 7 need both
  // the set command's line and the later get to print it.
  EXPECT_THAT(lines, ::testing::IsSupersetOf({"Probe.frames = 7", "Probe.text = \"12\"",
                                              "Probe on Root/Probe disabled", "Probe.frames = 7",
                                              "Probe.frames = 9", "Root inactive",
                                              "Root/Off active (a parent is inactive)",
                                              "added Probe to Root/Off", "destroyed Root/Twin"}));
  // The added Probe was created: it counted its run.
  EXPECT_THAT(lines, ::testing::Contains("ProbeRuns = 2 (int)"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "  Twin"), 0);
}

// Poke reports frames and text: 2 after the Add, then Twin's own 0, then 0 again because the
// restart made a new first probe. The second line appears although Forget cleared the event just
// before, and the third although the process was restarted. After unwatch the last Poke adds
// nothing.
TEST_F(ConsoleTest, WatchedStaticEventsPrintEveryRaiseAcrossRestartsAndClears) {
  Console(
      "watch\n"
      "watch OnPoke\n"
      "call Root/Probe Probe.Add 2\n"
      "call Root/Probe Probe.Poke\n"
      "call Root/Probe Probe.Forget\n"
      "call Root/Twin Probe.Poke\n"
      "restart\n"
      "call Root/Probe Probe.Poke\n"
      "unwatch Probe.OnPoke\n"
      "call Root/Probe Probe.Poke\n");
  // A watch without a name lists the static events that can be watched.
  EXPECT_THAT(lines, ::testing::Contains("  Probe.OnPoke"));
  std::vector<std::string> raised;
  for (const std::string& line : lines)
    if (line.starts_with("[event-raised]")) raised.push_back(line);
  EXPECT_THAT(raised,
              ElementsAre("[event-raised] OnPoke 2 \"ready\"", "[event-raised] OnPoke 0 \"twin\"",
                          "[event-raised] OnPoke 0 \"ready\""));
  // A session that ends stops its watches.
  Console("call Root/Probe Probe.Poke\n");
  EXPECT_THAT(lines, ElementsAre("> call Root/Probe Probe.Poke", "Probe.Poke done"));
}

// Compares names as text against the registry, so renaming one of these methods or dropping its
// declaration fails here.
TEST(CallableTest, TheOperationsScenesBindToControlsAreDeclared) {
  std::vector<std::string> names = ClickableMethods::Instance().Names();
  for (const char* name :
       {"AnalyticsEventer.Examples", "Analytics_OnClickSendEvent.LogEvent",
        "Analytics_OnClickSendEvent.OnClick", "SpriteRendererSpriteChanger.NextSprite",
        "MediationAdsProvider.ToggleBannerVisibility", "SoundPlayerBase.StopDelayedSound"})
    EXPECT_THAT(names, ::testing::Contains(name));
}

// The clock follows the unscaled frame time. One second of waiting gives 10:00:01, the 30 frames
// at time scale 0 add 0.5 s, and +59.5 brings it to 10:01:01. The probe still receives those 30
// frames, so its count is 60 + 30 = 90. The plain state leaves out key and text, which have their
// default values.
TEST_F(RunnerTest, TimeCommandsMoveGameTimeAndTheFixedWallClock) {
  EXPECT_EQ(Session("log off\n"
                    "wait 1\n"
                    "clock\n"
                    "timescale 0\n"
                    "frames 30\n"
                    "clock +59.5\n"
                    "clock set 2024-02-01T00:00:00Z\n"
                    "state Root/Probe\n"),
            0);
  EXPECT_THAT(lines,
              ElementsAre("[info] Probe run 1", "> log off", "> wait 1", "> clock",
                          "clock: 2024-01-15T10:00:01+02:00",  // 60 frames of 1/60 s
                          "> timescale 0", "> frames 30", "> clock +59.5",
                          "clock: 2024-01-15T10:01:01+02:00",  // unscaled time moves it
                          "> clock set 2024-02-01T00:00:00Z", "clock: 2024-02-01T02:00:00+02:00",
                          "> state Root/Probe", "Root/Probe", "  active: True, in hierarchy: True",
                          "  position: 1, 2, 0", "  Probe", "    frames = 90"));
}

TEST_F(RunnerTest, StateShowsTheTreeAndPrefsShowTypes) {
  // "other" sorts before "probe", so from here on the start scene has to be named in the config.
  WriteScene("other", R"({"objects": [{"name": "Solo"}]})");
  config.scene = "probe";  // not the first by name any more
  EXPECT_EQ(Session("state\n"
                    "load other\n"
                    "state\n"),
            0);
  EXPECT_THAT(lines, ElementsAre("[info] Probe run 1", "> state", "[probe]", "  Root",
                                 "    Probe (Probe \"ready\")", "    Off [inactive]",
                                 "> load other", "> state", "[other]", "  Solo"));

  lines.clear();
  // Built directly instead of through Session, because the test needs the store between the start
  // and the first command.
  Runner runner(config, [this](std::string_view line) { lines.emplace_back(line); });
  ASSERT_TRUE(runner.Start());
  runner.store().SetFloat("volume", 0.25f);
  runner.store().SetString("say \"hi\"", "line\nbreak");
  runner.store().SetString("", "");
  // Removes the log line from the start, so the comparison below covers the two commands alone.
  lines.clear();
  std::istringstream in("prefs\nprefs volume\n");
  EXPECT_EQ(runner.Run(in, false), 0);
  // The keys come out sorted by character code, capitals before small letters. Keys that are not
  // one plain word are quoted and a line break is escaped, so an entry stays on one line.
  // ProbeRuns is 1 again because this Runner did not take over the preferences of the session
  // above.
  EXPECT_THAT(lines,
              ElementsAre("> prefs", "\"\" = \"\" (string)", "ProbeRuns = 1 (int)",
                          "\"say \\\"hi\\\"\" = \"line\\nbreak\" (string)", "volume = 0.25 (float)",
                          "> prefs volume", "volume = 0.25 (float)"));
}

// Quitting is a normal end with status 0, and the line after it is not echoed. An unknown start
// scene makes Start return false, which Session reports as -1.
TEST_F(RunnerTest, QuitEndsTheSessionAndAnUnknownStartSceneFailsTheStart) {
  EXPECT_EQ(Session("quit\nprobe-say never\n"), 0);
  EXPECT_THAT(lines, ElementsAre("[info] Probe run 1", "> quit"));

  config.scene = "missing";
  EXPECT_EQ(Session(""), -1);
  EXPECT_THAT(lines, ElementsAre(HasSubstr("[error] there is no scene \"missing\"")));
}

TEST_F(RunnerTest, ABrokenSceneFileIsReportedAndTheSessionGoesOn) {
  WriteScene("broken", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  config.scene = "probe";
  EXPECT_EQ(Session("load broken\nstate\n"), 0);
  // Three lines come from the start and the failed load, then the echo of state and the four lines
  // of the probe scene's tree. The fixed size also makes the indexing below valid.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_THAT(lines[2], HasSubstr("[error] Scene 'broken' couldn't be loaded: "));
  EXPECT_THAT(lines[2],
              HasSubstr("broken.json:1:52: A: components[0].type: unknown component type"));
  EXPECT_EQ(lines[4], "[probe]");  // the old scene stays
}

// --watch: the test saves files between the lines a runner executes.
class WatchTest : public RunnerTest {
 protected:
  WatchTest() {
    // Set in the constructor, before the tests build their Runners from the config.
    config.watch = true;
    config.scene = "watched";
    std::filesystem::create_directories(content / "prefabs");
    // Has its own key, so the probe in the prefab and the one on Root count their runs separately.
    WritePrefab("Thing", R"({"name": "Thing", "components": [{"type": "Probe",
                              "settings": {"key": "ThingRuns"}}]})");
    WriteScene("watched", Watched("first"));
  }
  // The scene places the prefab Thing besides its own object, so it depends on two files. The text
  // is pasted into the JSON as it is and must not contain quotes or backslashes.
  static std::string Watched(const std::string& text) {
    return R"({"objects": [{"name": "Root", "components": [{"type": "Probe",
               "settings": {"text": ")" +
           text + R"("}}]}, {"prefab": "Thing", "name": "T"}]})";
  }
  void WritePrefab(const std::string& name, const std::string& json) {
    std::ofstream(content / "prefabs" / (name + ".json")) << json;
  }
  // As editors save: a new file renamed onto the old one.
  void ReplaceScene(const std::string& name, const std::string& json) {
    std::filesystem::path file = content / "scenes" / (name + ".json");
    // The temporary stream has closed the new file before the rename puts it in place, so the
    // Runner finds either the old scene or the complete new one. This is a different event from
    // WriteScene, which rewrites the existing file.
    std::ofstream(file.string() + ".new") << json;
    std::filesystem::rename(file.string() + ".new", file);
  }
  // The lines each step printed.
  std::vector<std::string> Step(Runner& runner, const std::string& line) {
    // The result includes what the watch prints ahead of the echoed command, because the Runner
    // looks for changes before it runs the line.
    lines.clear();
    runner.Execute(line, 1);
    return lines;
  }
};

// The steps share one Runner, and each relies on the scene left by the one before: "second" has to
// survive both broken versions until "third" is loaded.
TEST_F(WatchTest, TheRunningSceneReloadsWhenItsFilesChangeAndABrokenFileKeepsIt) {
  Runner runner(config, [this](std::string_view line) { lines.emplace_back(line); });
  ASSERT_TRUE(runner.Start());
  Step(runner, "log off");
  Step(runner, "frames 1");

  WriteScene("watched", Watched("second"));
  // Another scene file changes at the same moment; the exact list below proves that it causes no
  // report.
  WriteScene("probe", "{}");  // not the running scene's
  // Saved between lines: the next line finds the scene reloaded.
  EXPECT_THAT(Step(runner, "get Root Probe.text"),
              ElementsAre("[watch] reloaded watched (scenes/watched.json changed)",
                          "> get Root Probe.text", "Probe.text = \"second\""));
  EXPECT_THAT(Step(runner, "frames 1"), ElementsAre("> frames 1"));  // once

  // Two errors, both listed, and the running scene still answers.
  Step(runner, "log on");
  // Two independent mistakes in one file: the reader must go on after the first so that both are
  // listed, followed by a summary with the count.
  ReplaceScene("watched", R"({"objects": [{"name": 5}, {"name": "B", "components": [
                               {"type": "Nope"}]}]})");
  std::vector<std::string> broken = Step(runner, "state Root");
  ASSERT_GE(broken.size(), 5u);
  EXPECT_THAT(broken[0], HasSubstr("watched.json:1:14: name: expected a text"));
  EXPECT_THAT(broken[1], HasSubstr("B: components[0].type: unknown component type \"Nope\""));
  EXPECT_THAT(broken[2], HasSubstr("2 errors (listed above)"));
  EXPECT_EQ(broken[3],
            "[watch] watched not reloaded (scenes/watched.json changed): it has errors, listed "
            "above; the running scene stays");
  EXPECT_EQ(broken[4], "> state Root");
  // The command itself still runs after the failed reload, and shows the text of the scene that
  // stayed.
  EXPECT_EQ(broken.back(), "    text = \"second\"");
  Step(runner, "log off");

  // With the log hidden, the watch prints the errors itself.
  ReplaceScene("watched", R"({"objects": [{"name": 5}]})");
  // Hiding the log must not hide the reason for a failed reload.
  std::vector<std::string> hidden = Step(runner, "frames 1");
  EXPECT_THAT(hidden, Contains(AllOf(StartsWith("[error] "),
                                     HasSubstr("watched.json:1:14: name: expected a text"))));
  EXPECT_THAT(hidden, Contains("[watch] watched not reloaded (scenes/watched.json changed): it has "
                               "errors, listed above; the running scene stays"));

  // Fixed, and a prefab it places changes.
  WriteScene("watched", Watched("third"));
  EXPECT_THAT(Step(runner, "get Root Probe.text"),
              ElementsAre("[watch] reloaded watched (scenes/watched.json changed)",
                          "> get Root Probe.text", "Probe.text = \"third\""));
  WritePrefab("Thing", R"({"name": "Thing", "components": [{"type": "Probe",
                            "settings": {"key": "ThingRuns", "text": "changed"}}]})");
  // No object in the running scene uses this prefab, so the report names Thing.json alone.
  WritePrefab("Other", "{}");
  EXPECT_THAT(Step(runner, "get T Probe.text"),
              ElementsAre("[watch] reloaded watched (prefabs/Thing.json changed)",
                          "> get T Probe.text", "Probe.text = \"changed\""));
}

// A missing file counts as a change: it is reported as not reloaded and the old scene stays. The
// watch must keep following the path while nothing is there, or the file written later would go
// unnoticed.
TEST_F(WatchTest, ASceneFileDeletedAndWrittenAgainReloads) {
  Runner runner(config, [this](std::string_view line) { lines.emplace_back(line); });
  ASSERT_TRUE(runner.Start());
  Step(runner, "log off");
  Step(runner, "frames 1");
  std::filesystem::remove(content / "scenes" / "watched.json");
  EXPECT_THAT(Step(runner, "frames 1"),
              Contains(HasSubstr("[watch] watched not reloaded (scenes/watched.json changed)")));
  // Lets a frame pass with the file still missing, so the reload below starts from an absence
  // already seen.
  Step(runner, "frames 1");
  WriteScene("watched", Watched("back"));
  EXPECT_THAT(Step(runner, "get Root Probe.text"),
              ElementsAre("[watch] reloaded watched (scenes/watched.json changed)",
                          "> get Root Probe.text", "Probe.text = \"back\""));
}

// Outer and Inner contain each other, so the search has to remember the files it has visited or it
// would not end. A name that leads out of the prefabs folder is left out, and so is the number 3
// under a settings key. Missing is listed although no such file exists.
TEST_F(WatchTest, PrefabFilesAreFollowedThroughPrefabsAndBadNamesAreNotWatched) {
  WritePrefab("Outer", R"({"name": "Outer", "children": [{"prefab": "Inner"},
                            {"prefab": "../scenes/watched"}]})");
  WritePrefab("Inner", R"({"name": "Inner", "children": [{"prefab": "Outer"}]})");
  WriteScene("nested", R"({"objects": [{"prefab": "Outer"}, {"prefab": "Missing"},
                            {"name": "x", "settings": {"prefab": 3}}]})");
  std::set<std::filesystem::path> prefabs =
      SceneWatch::PrefabFiles(content / "scenes" / "nested.json");
  // The result is a set of paths, hence the alphabetical order.
  EXPECT_THAT(prefabs,
              ElementsAre(content / "prefabs" / "Inner.json", content / "prefabs" / "Missing.json",
                          content / "prefabs" / "Outer.json"));
}

// ---- the program ----

TEST_F(RunnerTest, TheProgramRunsAScriptOnAStoreFileThatOutlivesRestarts) {
  std::filesystem::path data = content / "data";
  std::filesystem::path script = content / "s.session";
  // A script with one restart creates the probe twice, so two program runs on one store file bring
  // the count to 4.
  std::ofstream(script) << "restart\nprefs\n";
  std::FILE* out = std::tmpfile();
  std::istringstream none;
  ProgramIo io{.in = &none, .out = out};
  // RunProgram builds its own config from these words, so the fixture's config has no effect here;
  // only its content folder is used.
  std::vector<std::string> args = {"--content",   content.string(), "--data",
                                   data.string(), "--script",       script.string()};
  EXPECT_EQ(RunProgram(args, TestEnvironment(), io), 0);
  EXPECT_EQ(RunProgram(args, TestEnvironment(), io), 0);  // a second run on the same file
  // The transcript was written through this same handle, so the position has to go back to the
  // start before reading.
  std::rewind(out);
  std::string transcript;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) transcript += buffer;
  std::fclose(out);
  EXPECT_THAT(transcript, HasSubstr("[info] Probe run 4\n> prefs\nProbeRuns = 4 (int)\n"));
  // The test never creates the data folder, so the program had to make it along with the store
  // file.
  EXPECT_TRUE(std::filesystem::exists(data / "store.db"));
}

TEST_F(RunnerTest, AtATerminalThePromptSaysItIsLive) {
  std::FILE* out = std::tmpfile();
  std::istringstream typed("quit\n");
  // The flag alone stands for a terminal. With no --script given it selects the interactive mode,
  // and the typed quit ends the run.
  ProgramIo io{.in = &typed, .inIsTerminal = true, .out = out};
  EXPECT_EQ(RunProgram({"--content", content.string(), "--data", (content / "data").string()},
                       TestEnvironment(), io),
            0);
  std::rewind(out);
  char buffer[512] = {};
  std::string transcript;
  while (std::fgets(buffer, sizeof buffer, out)) transcript += buffer;
  std::fclose(out);
  EXPECT_THAT(transcript, HasSubstr("minihub: live (the app runs in real time between lines"));
}

// Bad options and an unreadable script give status 2 with the reason on the error stream. A check
// that ran and found a problem gives 1, and its finding goes to the output stream. The script is
// opened before a Runner exists, so that case needs no content folder.
TEST(ProgramTest, HelpAndBadInvocations) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  } cases[] = {
      {{"--help"}, 0, "usage: minihub", ""},
      {{"--nope"}, 2, "", "minihub: unknown option \"--nope\""},
      {{"--script", "/nonexistent/x.session"}, 2, "", "the script /nonexistent/x.session"},
      {{"check", "a", "b"}, 2, "", "minihub: usage: minihub check [CONTENT]"},
      {{"check", "--all"}, 2, "", "minihub: usage: minihub check [CONTENT]"},
      {{"check", "/nonexistent"}, 1, "/nonexistent: not a content folder (it has no scenes/", ""},
  };
  for (const Case& c : cases) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::istringstream none;
    ProgramIo io{.in = &none, .out = out, .err = err};
    EXPECT_EQ(RunProgram(c.args, TestEnvironment(), io), c.status) << c.args[0];
    // Also closes the file, so it may be called once per stream.
    auto read = [](std::FILE* f) {
      std::rewind(f);
      std::string text;
      char buffer[256];
      while (std::fgets(buffer, sizeof buffer, f)) text += buffer;
      std::fclose(f);
      return text;
    };
    std::string outText = read(out), errText = read(err);
    EXPECT_THAT(outText, HasSubstr(c.out));
    EXPECT_THAT(errText, HasSubstr(c.err));
  }
}

}  // namespace
}  // namespace minihub
