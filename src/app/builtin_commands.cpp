// The runner's own session commands. Subsystems add theirs the same way, in their libraries.
#include <cmath>

#include "app/runner.h"
#include "app/session_clock.h"
#include "app/state_text.h"
#include "platform/engine/text.h"
#include "platform/session/session_commands.h"
#include "platform/ui/input.h"

namespace minihub {
namespace {

// Commands reach the runner through here, so one used with no current runner fails with a
// SessionError instead of dereferencing null. The pointer is fetched again on each call and not
// kept.
Runner& TheRunner() {
  Runner* runner = Runner::Current();
  if (runner == nullptr) throw SessionError("there is no session running");
  return *runner;
}

// Demands an exact count. With count 1 and two arguments the message reads "expected 1 argument,
// got 2"; a count of 0 has its own wording. Commands call it before they index args, so args[0] is
// known to exist afterwards.
void ExpectArgs(const std::vector<std::string>& args, size_t count) {
  if (args.size() == count) return;
  if (count == 0) throw SessionError("takes no arguments");
  throw SessionError("expected " + std::to_string(count) + " argument" + (count == 1 ? "" : "s") +
                     ", got " + std::to_string(args.size()));
}

// What one line may ask for: a day of game time (a longer run is a mistake that would keep the
// session going for hours, or for ever).
constexpr double kMostSeconds = 86400;
// 5,184,000 frames, which is a day at 60 frames a second. It limits the number of steps, whatever
// length each one has.
constexpr int64_t kMostFrames = 86400 * 60;

// The argument what begins the error message, so callers pass a phrase such as "the time scale".
double NonNegativeNumber(const std::string& text, const char* what) {
  std::optional<double> value = ParseDouble(text);
  // The empty optional is tested first, since the other two tests dereference it. NaN needs the
  // isfinite test: it compares false with 0 and would pass the last one.
  if (!value || !std::isfinite(*value) || *value < 0)
    throw SessionError(std::string(what) + " must be a number of 0 or more, not \"" +
                       ShortQuote(text) + "\"");
  return *value;
}

// Adds the upper limit to NonNegativeNumber. Both ends are allowed: 0 and exactly 86400 pass, so a
// caller that cannot use 0 has to refuse it itself, as frames does.
double Seconds(const std::string& text, const char* what) {
  double seconds = NonNegativeNumber(text, what);
  if (seconds > kMostSeconds)
    throw SessionError(std::string(what) + " must be at most 86400 seconds (a day), not \"" +
                       ShortQuote(text) + "\"");
  return seconds;
}

// Negative coordinates are accepted, but NaN and infinity are not. One bad coordinate rejects the
// pair, and the message quotes both as typed.
Vector2 PointArgs(const std::string& x, const std::string& y) {
  std::optional<float> px = ParseFloat(x), py = ParseFloat(y);
  if (!px || !py || !std::isfinite(*px) || !std::isfinite(*py))
    throw SessionError("expected a point as two numbers, not \"" + ShortQuote(x + " " + y) + "\"");
  return {*px, *py};
}

}  // namespace

MINIHUB_SESSION_COMMAND(frames, "frames N [SECONDS]",
                        "runs N frames of 1/60 s, or of SECONDS each (a hitch: frames 1 500)") {
  if (args.empty() || args.size() > 2) throw SessionError("expected N and at most a frame length");
  // Parsed as a whole number, so the count is never rounded. A count of 0 is allowed and is passed
  // on to the runner like any other.
  std::optional<int64_t> count = ParseInt64(args[0]);
  if (!count || *count < 0)
    throw SessionError("the frame count must be a whole number of 0 or more, not \"" +
                       ShortQuote(args[0]) + "\"");
  if (*count > kMostFrames)
    throw SessionError("the frame count must be at most " + IntText(kMostFrames) +
                       " (a day of frames), not \"" + ShortQuote(args[0]) + "\"");
  // The default holds only when no length is given. "frames 1 500" makes count 1 and seconds 500:
  // a single frame that lasts 500 seconds.
  double seconds = Runner::kFrameSeconds;
  if (args.size() == 2) {
    seconds = Seconds(args[1], "the frame length");
    // Seconds lets 0 through, but frames of no length would not advance the game, so it is refused
    // here.
    if (seconds == 0) throw SessionError("the frame length must be more than 0");
  }
  TheRunner().RunFrames(*count, seconds);
}

MINIHUB_SESSION_COMMAND(wait, "wait SECONDS", "runs frames for SECONDS of unscaled game time") {
  ExpectArgs(args, 1);
  // Takes a duration where frames takes a count. A time of 0 is valid.
  TheRunner().RunSeconds(Seconds(args[0], "the time"));
}

MINIHUB_SESSION_COMMAND(clock, "clock [+SECONDS|-SECONDS|set ISO-8601]",
                        "moves the wall clock (not game time) and prints it") {
  Runner& runner = TheRunner();
  // Three forms are told apart by count and first character; with no arguments all the branches
  // are skipped and the clock is only printed. Each failure throws before the print at the end, so
  // a printed line means the request was accepted.
  if (args.size() == 2 && args[0] == "set") {
    WallTime instant;
    std::shared_ptr<const TimeZone> zone;
    if (!ParseClockText(args[1], instant, zone))
      throw SessionError("expected an ISO-8601 time such as 2024-01-15T10:00:00Z, not \"" +
                         ShortQuote(args[1]) + "\"");
    // Text that parses can still be refused by the clock for its year, hence a second message
    // apart from the syntax error.
    if (!runner.clock().Set(instant))
      throw SessionError("the clock shows the years 1 to 9999 only, not \"" + ShortQuote(args[1]) +
                         "\"");
  } else if (args.size() == 1 && (args[0][0] == '+' || args[0][0] == '-')) {
    // The sign stays in the text given to the parser, so "-90" becomes -90 and one Shift call
    // serves both directions.
    std::optional<double> seconds = ParseDouble(args[0]);
    if (!seconds || !std::isfinite(*seconds))
      throw SessionError("expected +SECONDS or -SECONDS, not \"" + ShortQuote(args[0]) + "\"");
    if (!runner.clock().Shift(*seconds))
      throw SessionError("the clock shows the years 1 to 9999 only: " + ShortQuote(args[0]) +
                         " seconds lead out of them");
  } else if (!args.empty()) {
    // Catches the rest, such as "set" without a time or a number without a sign.
    throw SessionError("expected +SECONDS, -SECONDS or set ISO-8601");
  }
  runner.Print("clock: " + LocalTimeText(runner.clock()));
}

MINIHUB_SESSION_COMMAND_AS(TapAt, "tap-at", "tap-at X Y",
                           "taps the topmost widget at a screen point (next frame)") {
  ExpectArgs(args, 2);
  Vector2 point = PointArgs(args[0], args[1]);
  Input& input = Input::Of(engine);
  // Looked up only for the report, before the tap is handed over. It names what lies under the
  // point at the moment of the command, while the tap itself is given the point and not this
  // object.
  SceneObject* hit = input.ObjectAt(point);
  TheRunner().Print("tap " + args[0] + " " + args[1] + ": " +
                    (hit != nullptr ? hit->Path() : std::string("nothing")));
  // Comes last, so that bad arguments or a lack of a runner throw before any tap is made.
  input.TapAt(point);
}

MINIHUB_SESSION_COMMAND(touch, "touch down [X Y] | touch up",
                        "puts a finger on the screen (off every widget by default) or lifts all") {
  Runner& runner = TheRunner();
  Input& input = Input::Of(engine);
  if (args.size() == 1 && args[0] == "up") {
    // Lifts every finger, so there is no form that takes the number printed by "down".
    input.ReleaseAll();
    runner.Print("all fingers up");
    return;
  }
  // Size 2 is refused because it would be an X without a Y. The empty test must come first, as
  // args[0] is read next.
  if (args.empty() || args[0] != "down" || (args.size() != 1 && args.size() != 3))
    throw SessionError("expected down [X Y] or up");
  // Far outside the screen, so the finger is on no widget.
  Vector2 point = args.size() == 3 ? PointArgs(args[1], args[2]) : Vector2{-1e6f, -1e6f};
  runner.Print("finger " + IntText(input.PressAt(point)) + " down");
}

MINIHUB_SESSION_COMMAND(timescale, "timescale X", "sets the game's time scale (0 stops it)") {
  ExpectArgs(args, 1);
  // The check runs before the engine is touched, so a negative or non-numeric scale leaves the old
  // one in force.
  engine.SetTimeScale(static_cast<float>(NonNegativeNumber(args[0], "the time scale")));
}

MINIHUB_SESSION_COMMAND(pause, "pause", "the app goes to the background (next frame)") {
  ExpectArgs(args, 0);
  engine.SetAppPaused(true);
}

MINIHUB_SESSION_COMMAND(resume, "resume", "the app comes back (next frame)") {
  ExpectArgs(args, 0);
  engine.SetAppPaused(false);
}

MINIHUB_SESSION_COMMAND(restart, "restart",
                        "ends the app process and starts a new one on the store") {
  ExpectArgs(args, 0);
  TheRunner().RequestRestart();
}

MINIHUB_SESSION_COMMAND(load, "load SCENE", "loads a scene (at once between frames)") {
  ExpectArgs(args, 1);
  // Tested first so that a mistyped name becomes a session error that quotes it, and LoadScene is
  // called only with a name the engine knows.
  if (!engine.scenes().HasScene(args[0]))
    throw SessionError("there is no scene \"" + ShortQuote(args[0]) + "\"");
  engine.scenes().LoadScene(args[0]);
}

MINIHUB_SESSION_COMMAND(prefs,
                        "prefs [KEY] | prefs set KEY int|float|text VALUE | prefs delete KEY",
                        "prints one or every stored value with its type, or writes the store as "
                        "code outside the app could") {
  Runner& runner = TheRunner();
  KeyValueStore& store = engine.prefs();
  if (!args.empty() && args[0] == "set") {
    // Exactly four words, so a text value with spaces must be quoted to arrive as one argument.
    if (args.size() != 4) throw SessionError("expected set KEY int|float|text VALUE");
    const std::string &key = args[1], &type = args[2], &value = args[3];
    // The type word picks the setter, and the value is parsed in full before the store is written.
    // For "int", 2147483648 is one too large for 32 bits and throws, leaving the stored value as
    // it was.
    if (type == "int") {
      std::optional<int32_t> number = ParseInt(value);
      if (!number) throw SessionError("not a 32-bit whole number: \"" + ShortQuote(value) + "\"");
      store.SetInt(key, *number);
    } else if (type == "float") {
      std::optional<float> number = ParseFloat(value);
      if (!number) throw SessionError("not a number: \"" + ShortQuote(value) + "\"");
      store.SetFloat(key, *number);
    } else if (type == "text" || type == "string") {
      store.SetString(key, value);
    } else {
      throw SessionError("expected int, float or text, not \"" + ShortQuote(type) + "\"");
    }
    // Reads the entry back from the store instead of echoing the arguments, so the printed line
    // has the same form as in a listing.
    for (const auto& entry : store.Keys())
      if (entry.key == key) runner.Print(PrefLine(store, entry));
    return;
  }
  if (!args.empty() && args[0] == "delete") {
    if (args.size() != 2) throw SessionError("expected delete KEY");
    // Must be asked before the deletion, as afterwards the key is gone and the answer would always
    // be no.
    bool had = store.HasKey(args[1]);
    store.DeleteKey(args[1]);
    runner.Print(args[1] + (had ? " deleted" : " is not set"));
    return;
  }
  if (args.size() > 1) throw SessionError("expected at most one key");
  std::vector<KeyValueStore::Entry> entries = store.Keys();
  if (args.size() == 1) {
    for (const auto& entry : entries)
      if (entry.key == args[0]) {
        runner.Print(PrefLine(store, entry));
        return;
      }
    // A missing key is an answer and not an error, so a script can check for absence.
    runner.Print(args[0] + " is not set");
    return;
  }
  if (entries.empty()) runner.Print("(the store is empty)");
  for (const auto& entry : entries) runner.Print(PrefLine(store, entry));
}

MINIHUB_SESSION_COMMAND(
    state, "state [--all] [PATH [FIELD...]]",
    "prints the object tree, or one object with the settings that differ from a fresh "
    "component's, plus each FIELD asked for: a setting or declared state (Label.text, "
    "LockItem.available, or a bare name) or activated (how many times the object was switched "
    "on); --all prints all of these") {
  Runner& runner = TheRunner();
  StateFilter filter;
  // Holds the words that are not options: the path first, then the fields. "--all" may therefore
  // stand anywhere: "state Door --all Label.text" leaves Door and Label.text here.
  std::vector<std::string> rest;
  for (const std::string& arg : args) {
    if (arg == "--all")
      filter.all = true;
    else if (arg.starts_with("-"))
      throw SessionError("unknown option \"" + ShortQuote(arg) + "\" (only --all)");
    else
      rest.push_back(arg);
  }
  // Without a path the whole tree is printed, and the filter is not consulted.
  if (rest.empty()) {
    for (const std::string& line : SceneTreeLines(engine.scenes())) runner.Print(line);
    return;
  }
  SceneObject* object = engine.scenes().FindObject(rest[0]);
  if (object == nullptr) throw SessionError("there is no object \"" + ShortQuote(rest[0]) + "\"");
  // The path at index 0 is skipped. With a path alone the range is empty and no extra fields are
  // asked for.
  filter.fields.assign(rest.begin() + 1, rest.end());
  std::vector<std::string> lines;
  try {
    // The lines are gathered before any is printed, so a request that throws leaves no partial
    // output. An invalid_argument is turned into a SessionError with the same text, the type the
    // other commands use for bad input.
    lines = ObjectLines(*object, filter);
  } catch (const std::invalid_argument& e) {
    throw SessionError(e.what());
  }
  for (const std::string& line : lines) runner.Print(line);
}

MINIHUB_SESSION_COMMAND(log, "log on|off", "shows or hides the app's log lines") {
  ExpectArgs(args, 1);
  // After this test anything that is not "on" must be "off", so one comparison below is enough.
  if (args[0] != "on" && args[0] != "off") throw SessionError("expected on or off");
  TheRunner().SetLogShown(args[0] == "on");
}

MINIHUB_SESSION_COMMAND(say, "say TEXT...",
                        "prints its words: a heading for the reader of a transcript") {
  std::string text;
  // Words are joined by single spaces, so wider gaps survive only inside quotes. With no words an
  // empty line is printed.
  for (const std::string& word : args) text += (text.empty() ? "" : " ") + word;
  TheRunner().Print(text);
}

MINIHUB_SESSION_COMMAND(quit, "quit", "ends the session") {
  ExpectArgs(args, 0);
  TheRunner().RequestQuit();
}

MINIHUB_SESSION_COMMAND(help, "help [COMMAND]", "lists the commands, or tells about one") {
  Runner& runner = TheRunner();
  if (args.size() > 1) throw SessionError("expected at most one command name");
  const SessionCommands& commands = SessionCommands::Instance();
  if (args.size() == 1) {
    // Find gives null for an unknown name, which must be caught before usage and help are read.
    const SessionCommands::Command* command = commands.Find(args[0]);
    if (command == nullptr)
      throw SessionError("there is no command \"" + ShortQuote(args[0]) + "\"");
    runner.Print(command->usage + "  -- " + command->help);
    return;
  }
  for (const SessionCommands::Command* command : commands.All())
    runner.Print(command->usage + "  -- " + command->help);
  // Printed only after the full list; help for one command returns earlier.
  runner.Print("# starts a comment; \"quotes\" keep spaces in an argument");
}

}  // namespace minihub
