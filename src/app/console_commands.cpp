// The console's commands on the running scene: call a declared operation, set and read declared
// fields, switch components and objects, add and destroy, watch static events, and the wall
// clock's zone. Every value reads and prints as in scene files; a bad line changes nothing.
#include <algorithm>
#include <filesystem>

#include "app/runner.h"
#include "app/session_clock.h"
#include "platform/assets/json_document.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/text.h"
#include "platform/session/console_state.h"
#include "platform/session/console_values.h"
#include "platform/session/session_commands.h"
#include "platform/session/static_events.h"
#include "platform/ui/clickable.h"
#include "platform/ui/data_callables.h"

namespace minihub {
namespace {

// Turns a missing session into a SessionError, so the commands can use the result without a null
// check. The reference is borrowed, not owned.
Runner& TheRunner() {
  Runner* runner = Runner::Current();
  if (runner == nullptr) throw SessionError("there is no session running");
  return *runner;
}

// The shared lookup for commands that name an object: a path that finds nothing ends the command
// here, before it has changed anything.
SceneObject& ObjectAt(Engine& engine, const std::string& path) {
  SceneObject* object = engine.scenes().FindObject(path);
  if (object == nullptr) throw SessionError("there is no object \"" + ShortQuote(path) + "\"");
  return *object;
}

// Builds the hint that ComponentOf appends to its error, for example "it has A, B" for two live
// components. Components that are not live are left out, since ComponentOf would not match them
// either.
std::string ComponentList(const SceneObject& object) {
  std::string names;
  for (const auto& component : object.components())
    if (component->IsLive()) names += (names.empty() ? "" : ", ") + component->TypeName();
  return names.empty() ? "no components" : "it has " + names;
}

// The first live component of registered type `type`; with a base class name allowed, also the
// first one a declaration of that base reaches.
Component& ComponentOf(SceneObject& object, const std::string& type, bool baseAllowed) {
  // The exact type name is tried over the whole list first, so a component of that very type wins
  // over an earlier one that only shares the base. Of two components with the same type name, the
  // first live one is taken.
  for (const auto& component : object.components())
    if (component->IsLive() && component->TypeName() == type) return *component;
  if (baseAllowed)
    for (const auto& component : object.components()) {
      // A base class name matches through the operations that apply to the component: if one of
      // its entries was declared under `type`, the component is taken. A base that declares no
      // operation is therefore not found by name.
      if (!component->IsLive()) continue;
      for (const auto* entry : ClickableMethods::Instance().For(*component))
        if (entry->typeName == type) return *component;
    }
  throw SessionError("\"" + ShortQuote(object.Path()) + "\" has no " + ShortQuote(type) + " (" +
                     ComponentList(object) + ")");
}

// "Type.member" in two; the member must be there.
std::pair<std::string, std::string> Qualified(const std::string& text, const char* what) {
  // The split is at the last dot, so "A.B.c" gives "A.B" and "c". Text without a dot, ".c" and
  // "A." are refused, which means that neither half of the result is ever empty.
  size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
    throw SessionError(std::string("expected Component.") + what + ", not \"" + ShortQuote(text) +
                       "\"");
  return {text.substr(0, dot), text.substr(dot + 1)};
}

// Unlike ComponentOf, this looks in the registry and needs no object, so `add` can name a type
// that the object does not have yet.
const ComponentType& RegisteredType(const std::string& name) {
  const ComponentType* type = ComponentRegistry::Instance().Find(name);
  if (type == nullptr)
    throw SessionError("there is no component type \"" + ShortQuote(name) + "\"");
  return *type;
}

std::string JoinedNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  return joined;
}

// `call FILE [Type.Operation ARGS...]` on a data table under the content folder.
void CallOnTable(Engine& engine, const std::vector<std::string>& args) {
  // Follows the same steps as `call` on an object: list when only the path is given, otherwise
  // find the entry, check the argument count, then run it. The file is loaded anew for each call.
  Runner& runner = TheRunner();
  const std::string& path = args[0];
  AssetDatabase& assets = engine.assets();
  try {
    // Resolve sits inside the try because it can refuse a path with a ContentError. That is
    // rethrown as a SessionError, the error type this console code reports with.
    if (!std::filesystem::is_regular_file(assets.Resolve(path)))
      throw SessionError("there is no object or data file \"" + ShortQuote(path) + "\"");
  } catch (const ContentError& e) {
    throw SessionError(e.what());
  }
  const DataCallables& tables = DataCallables::Instance();
  if (args.size() == 1) {
    // Collects each type name once, in entry order, though a type can have several operations. The
    // names are used only in the error below, when the file loads as none of them.
    std::vector<std::string> types;
    bool any = false;
    for (const DataCallables::Entry& entry : tables.entries()) {
      if (std::find(types.begin(), types.end(), entry.typeName) == types.end())
        types.push_back(entry.typeName);
      try {
        // Loading is the test of whether the file is a table of this type, and the loaded table is
        // dropped at once. A type with three operations loads the file three times and prints
        // three usage lines.
        entry.load(assets, path);
      } catch (const ContentError&) {
        continue;  // a table of another type
      }
      runner.Print("  " + entry.Usage());
      any = true;
    }
    if (!any)
      throw SessionError("\"" + ShortQuote(path) + "\" is no table that declares operations (" +
                         (types.empty() ? "none do" : "those that do: " + JoinedNames(types)) +
                         ")");
    return;
  }
  auto [type, method] = Qualified(args[1], "Operation");
  const DataCallables::Entry* entry = tables.Find(type, method);
  if (entry == nullptr) {
    std::string known;
    // Unlike the list of types above, this names operations in full, as in "Type.method", so that
    // one can be copied into the next try.
    for (const DataCallables::Entry& e : tables.entries())
      known += (known.empty() ? "" : ", ") + e.typeName + "." + e.method;
    throw SessionError("no table declares \"" + ShortQuote(args[1]) + "\" (" +
                       (known.empty() ? "none declares any" : "declared: " + known) + ")");
  }
  // The first two words are the path and the operation; what remains are the arguments. With "call
  // t.json T.Op 5 x" these are "5" and "x", and an operation with one parameter is refused with
  // "takes 1 argument, got 2".
  std::vector<std::string> words(args.begin() + 2, args.end());
  if (words.size() != entry->parameters.size())
    throw SessionError(type + "." + method + " takes " + std::to_string(entry->parameters.size()) +
                       " argument" + (entry->parameters.size() == 1 ? "" : "s") + ", got " +
                       std::to_string(words.size()) + " (" + entry->Usage() + ")");
  ConsoleReading reading;
  StartConsoleReading(reading, engine, path, type + "." + method);
  std::optional<std::string> result;
  // Holds the loaded table until the function ends. The call below gets only the raw pointer, so
  // this owner has to outlive it.
  std::shared_ptr<const void> table;
  try {
    // The entry is already known to exist, so a failure here concerns the file: it does not read
    // as the type the user named. The message therefore puts path and type before the reason.
    table = entry->load(assets, path);
  } catch (const ContentError& e) {
    throw SessionError("\"" + ShortQuote(path) + "\" does not read as a " + type + ": " + e.what());
  }
  try {
    // An operation without a result leaves the optional empty, and the line printed below then
    // ends in "done" instead of "-> value".
    result = entry->call(table.get(), words, reading);
  } catch (const ContentError& e) {
    throw SessionError(e.what());
  }
  runner.Print(type + "." + method + (result ? " -> " + *result : " done"));
}

}  // namespace

MINIHUB_SESSION_COMMAND(call, "call PATH|FILE Type.Operation [ARGS...]",
                        "runs a declared operation of an object's component, or of a data table "
                        "(FILE: data/menu_items.json), with typed arguments and prints its "
                        "result; call PATH or call FILE lists what it declares") {
  // Only the path is required here. A second word selects an operation, and without one both the
  // object branch and the table branch list what can be called.
  if (args.empty()) throw SessionError("expected an object path");
  // A path that names no object but a content file: a data table's operations.
  if (engine.scenes().FindObject(args[0]) == nullptr && args[0].ends_with(".json")) {
    CallOnTable(engine, args);
    return;
  }
  Runner& runner = TheRunner();
  // From here the path has to name an object. This includes a path that looks like a file but does
  // not end in ".json", which then gets the "no object" error.
  SceneObject& object = ObjectAt(engine, args[0]);
  const ClickableMethods& methods = ClickableMethods::Instance();
  if (args.size() == 1) {
    bool any = false;
    for (const auto& component : object.components()) {
      if (!component->IsLive()) continue;
      for (const auto* entry : methods.For(*component)) {
        // The type name and method in front of the usage text are cut off and the component's own
        // type name is put there. An operation declared by a base is thus listed under the
        // component that has it, and the parameters after the name stay as they were.
        runner.Print("  " + component->TypeName() + "." + entry->method +
                     entry->Usage().substr(entry->typeName.size() + entry->method.size() + 1));
        any = true;
      }
    }
    if (!any) runner.Print("\"" + object.Path() + "\" declares no operations");
    return;
  }
  auto [type, method] = Qualified(args[1], "Operation");
  // The component may be named by its own type or by a base that declares an operation. The method
  // is then looked up on the component itself, not on the name that was typed.
  Component& component = ComponentOf(object, type, /*baseAllowed=*/true);
  const ClickableMethods::Entry* entry = methods.Find(component, method);
  if (entry == nullptr) {
    std::string known;
    for (const auto* e : methods.For(component)) known += (known.empty() ? "" : ", ") + e->method;
    throw SessionError(ShortQuote(type) + " has no callable operation \"" + ShortQuote(method) +
                       "\" (" + (known.empty() ? "it declares none" : "callable: " + known) + ")");
  }
  std::vector<std::string> words(args.begin() + 2, args.end());
  // The count is checked before anything is read or run, so `call` below gets exactly one word for
  // each parameter.
  if (words.size() != entry->parameters.size())
    throw SessionError(type + "." + method + " takes " + std::to_string(entry->parameters.size()) +
                       " argument" + (entry->parameters.size() == 1 ? "" : "s") + ", got " +
                       std::to_string(words.size()) + " (" + entry->Usage() + ")");
  ConsoleReading reading;
  StartConsoleReading(reading, engine, object.Path(), type + "." + method);
  std::optional<std::string> result;
  try {
    // A ContentError from the call, for instance for a word that does not fit its parameter,
    // becomes a SessionError, and no result line is printed.
    result = entry->call(component, words, reading);
  } catch (const ContentError& e) {
    throw SessionError(e.what());
  }
  runner.Print(type + "." + method + (result ? " -> " + *result : " done"));
}

MINIHUB_SESSION_COMMAND(set, "set PATH Component.field VALUE",
                        "sets a declared field of a component (as a scene file would)") {
  // The value has to arrive as a single word, so one that contains spaces must be quoted.
  if (args.size() != 3) throw SessionError("expected PATH Component.field VALUE");
  Runner& runner = TheRunner();
  SceneObject& object = ObjectAt(engine, args[0]);
  // Plain names, not a structured binding: the lambda below captures them (clang 14 cannot).
  const std::pair<std::string, std::string> qualified = Qualified(args[1], "field");
  const std::string& type = qualified.first;
  const std::string& field = qualified.second;
  Component& component = ComponentOf(object, type, /*baseAllowed=*/false);
  const ComponentType& registered = RegisteredType(type);
  std::vector<std::string> names = registered.fieldNames();
  // The name is checked against the declared fields before any reading. If it is not one of them,
  // a second lookup tells run-time state, which can only be printed, from a name that does not
  // exist.
  if (std::find(names.begin(), names.end(), field) == names.end()) {
    if (ConsoleState::Instance().Find(component, type, field) != nullptr)
      throw SessionError(type + "." + field +
                         " is state the component keeps for itself, not a setting (get and "
                         "state print it)");
    throw SessionError(ShortQuote(type) + " has no field \"" + ShortQuote(field) + "\"");
  }
  ConsoleReading reading;
  // One attempt at setting the field. It begins a new console reading each time, because it may
  // run twice for one command. The settings object holds just the one field that is being set.
  auto read = [&](const Json& value) {
    StartConsoleReading(reading, engine, object.Path(), type);
    Json settings = Json::object();
    settings[field] = value;
    // A field's codec assigns only a value that read whole, so a bad one changes nothing.
    registered.readSettings(component, settings, reading.context);
    // Deferred work runs only after the field has been read. As it is part of the attempt, a
    // ContentError from it also leads to the second try below.
    reading.RunDeferred();
  };
  Json value = ConsoleJson(args[2]);
  try {
    read(value);
  } catch (const ContentError& first) {
    // A word that reads as a number or a boolean may be meant as a text.
    if (value.is_string()) throw SessionError(first.what());
    try {
      // For example, 42 is first offered as a number. If the field refuses that, it is offered
      // again as the text "42". If this fails too, the first error is reported, since it speaks of
      // the value as it was first understood.
      read(Json(args[2]));
    } catch (const ContentError&) {
      throw SessionError(first.what());
    }
  }
  // The value is read back from the component rather than echoed, so the line shows what the field
  // now holds.
  runner.Print(type + "." + field + " = " +
               ConsoleTextOf(registered.writeSettings(component)[field]));
}

MINIHUB_SESSION_COMMAND(get, "get PATH Component.field",
                        "prints a declared field or run-time state of a component") {
  if (args.size() != 2) throw SessionError("expected PATH Component.field");
  SceneObject& object = ObjectAt(engine, args[0]);
  auto [type, field] = Qualified(args[1], "field");
  Component& component = ComponentOf(object, type, /*baseAllowed=*/false);
  // Declared fields are looked up first and run-time state second, so a field hides a state of the
  // same name. The "(state)" suffix marks values that `set` will refuse.
  Json settings = RegisteredType(type).writeSettings(component);
  if (settings.contains(field)) {
    TheRunner().Print(type + "." + field + " = " + ConsoleTextOf(settings[field]));
    return;
  }
  const ConsoleState::Entry* state = ConsoleState::Instance().Find(component, type, field);
  if (state == nullptr)
    throw SessionError(ShortQuote(type) + " has no field \"" + ShortQuote(field) + "\"");
  TheRunner().Print(type + "." + field + " = " + state->text(component) + " (state)");
}

namespace {

// Shared body of `enable` and `disable`. The component must be named by its exact type, since base
// names are not accepted here.
void Switch(Engine& engine, const std::vector<std::string>& args, bool enabled) {
  if (args.size() != 2) throw SessionError("expected PATH Component");
  SceneObject& object = ObjectAt(engine, args[0]);
  Component& component = ComponentOf(object, args[1], /*baseAllowed=*/false);
  component.SetEnabled(enabled);
  TheRunner().Print(args[1] + " on " + object.Path() + (enabled ? " enabled" : " disabled"));
}

void Activate(Engine& engine, const std::vector<std::string>& args, bool active) {
  if (args.size() != 1) throw SessionError("expected one object path");
  SceneObject& object = ObjectAt(engine, args[0]);
  object.SetActive(active);
  // An object can be active itself and still be off because of an object above it. The note is
  // added in that case, as the command would otherwise seem to have had no effect.
  TheRunner().Print(object.Path() + (active ? " active" : " inactive") +
                    (active && !object.activeInHierarchy() ? " (a parent is inactive)" : ""));
}

}  // namespace

MINIHUB_SESSION_COMMAND(enable, "enable PATH Component", "enables a component") {
  Switch(engine, args, true);
}

MINIHUB_SESSION_COMMAND(disable, "disable PATH Component", "disables a component") {
  Switch(engine, args, false);
}

MINIHUB_SESSION_COMMAND(activate, "activate PATH", "sets an object active") {
  Activate(engine, args, true);
}

MINIHUB_SESSION_COMMAND(deactivate, "deactivate PATH", "sets an object inactive") {
  Activate(engine, args, false);
}

MINIHUB_SESSION_COMMAND(add, "add PATH Component [{JSON settings}]",
                        "adds a component of a registered type; the settings (as in a scene "
                        "file) are set before it is created") {
  if (args.size() < 2) throw SessionError("expected PATH Component [{settings}]");
  SceneObject& object = ObjectAt(engine, args[0]);
  const ComponentType& type = RegisteredType(args[1]);
  // The component stays apart from the object while its settings are read. An error on the way
  // drops it and leaves the object as it was.
  std::shared_ptr<Component> component = type.create();
  if (args.size() > 2) {
    // The settings are the rest of the line as typed, quotes and all.
    const std::string& line = TheRunner().currentLine();
    // JSON needs its quotes, which splitting into words does not keep, so the text is taken from
    // the typed line, from its first brace to the end. The third word must begin with a brace too,
    // otherwise the settings are not where they belong.
    size_t brace = line.find('{');
    if (brace == std::string::npos || !args[2].starts_with("{"))
      throw SessionError("expected the settings as a JSON object, {\"field\": value, ...}");
    Json settings;
    try {
      settings = JsonDocument::Parse(line.substr(brace), "settings").root();
    } catch (const ContentError& e) {
      throw SessionError(e.what());
    }
    // Parsing succeeds for other JSON values as well, but settings are looked up by field name, so
    // only an object will do.
    if (!settings.is_object())
      throw SessionError("expected the settings as a JSON object, {\"field\": value, ...}");
    ConsoleReading reading;
    StartConsoleReading(reading, engine, object.Path(), args[1]);
    try {
      type.readSettings(*component, settings, reading.context);
      reading.RunDeferred();
    } catch (const ContentError& e) {
      throw SessionError(e.what());
    }
  }
  // Attaching comes last, after the settings have been read and the deferred work is done, and
  // hands the component over to the object.
  object.AttachComponent(std::move(component), type.hasFrame);
  TheRunner().Print("added " + args[1] + " to " + object.Path());
}

MINIHUB_SESSION_COMMAND(destroy, "destroy PATH",
                        "destroys an object and its children (gone from the next lookup)") {
  if (args.size() != 1) throw SessionError("expected one object path");
  SceneObject& object = ObjectAt(engine, args[0]);
  // The path is copied before the object is destroyed, because the message still needs it
  // afterwards.
  std::string path = object.Path();
  Destroy(object);
  TheRunner().Print("destroyed " + path);
}

MINIHUB_SESSION_COMMAND(watch, "watch [EVENT]",
                        "prints \"[event-raised] EVENT ARGS\" at every raise of a static event; "
                        "watch alone lists them") {
  Runner& runner = TheRunner();
  StaticEvents& events = StaticEvents::Instance();
  if (args.empty()) {
    for (const std::string& name : events.Names()) {
      std::string problem;
      // The names come from the event list itself, so a failed lookup is not reported here: the
      // name is printed without the mark and `problem` is ignored.
      StaticEvents::Entry* entry = events.Find(name, &problem);
      runner.Print("  " + name + (entry != nullptr && entry->watched ? " (watched)" : ""));
    }
    return;
  }
  if (args.size() != 1) throw SessionError("expected one event name");
  std::string problem;
  StaticEvents::Entry* entry = events.Find(args[0], &problem);
  // Find explains in `problem` why it has no entry, and that text becomes the error as it stands.
  if (entry == nullptr) throw SessionError(problem);
  entry->watched = true;
  entry->subscribe();
  runner.Print("watching " + entry->owner + "." + entry->name);
}

MINIHUB_SESSION_COMMAND(unwatch, "unwatch EVENT", "stops watching a static event") {
  if (args.size() != 1) throw SessionError("expected one event name");
  std::string problem;
  StaticEvents::Entry* entry = StaticEvents::Instance().Find(args[0], &problem);
  if (entry == nullptr) throw SessionError(problem);
  // Refusing an event that is not watched means that unsubscribe runs only after a `watch` has set
  // the flag.
  if (!entry->watched) throw SessionError(entry->name + " is not watched");
  entry->watched = false;
  entry->unsubscribe();
  TheRunner().Print("stopped watching " + entry->owner + "." + entry->name);
}

MINIHUB_SESSION_COMMAND(zone, "zone +HH:MM|-HH:MM|Z",
                        "moves the wall clock to another time zone (the instant stays)") {
  if (args.size() != 1) throw SessionError("expected one offset such as +02:00");
  const std::string& offset = args[0];
  WallTime instant;
  std::shared_ptr<const TimeZone> zone;
  // Real zones lie within -12:00 .. +14:00.
  auto inRange = [&] {
    int hours = (offset[1] - '0') * 10 + (offset[2] - '0');
    int minutes = (offset[4] - '0') * 10 + (offset[5] - '0');
    return hours <= 14 && minutes < 60 && (hours < 14 || minutes == 0);
  };
  bool shaped = offset == "Z" || (offset.size() == 6 && (offset[0] == '+' || offset[0] == '-') &&
                                  offset[3] == ':' && inRange());
  // The offset is put behind an arbitrary date so that the ordinary clock parser can read it. Only
  // the zone is used afterwards; the parsed instant is dropped.
  if (!shaped || !ParseClockText("2000-01-01T00:00:00" + offset, instant, zone) || !zone)
    throw SessionError("expected an offset such as +02:00, -05:30 or Z, not \"" +
                       ShortQuote(offset) + "\"");
  Runner& runner = TheRunner();
  runner.clock().SetZone(std::move(zone));
  runner.Print("clock: " + LocalTimeText(runner.clock()));
}

}  // namespace minihub
