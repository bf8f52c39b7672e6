// The console's commands on the running scene: call a declared operation, set and read declared
// fields, switch components and objects, add and destroy, watch static events, and the wall
// clock's zone. Every value reads and prints as in scene files; a bad line changes nothing.
#include <algorithm>

#include "app/runner.h"
#include "app/session_clock.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/text.h"
#include "platform/session/console_values.h"
#include "platform/session/session_commands.h"
#include "platform/session/static_events.h"
#include "platform/ui/clickable.h"

namespace minihub {
namespace {

Runner& TheRunner() {
  Runner* runner = Runner::Current();
  if (runner == nullptr) throw SessionError("there is no session running");
  return *runner;
}

SceneObject& ObjectAt(Engine& engine, const std::string& path) {
  SceneObject* object = engine.scenes().FindObject(path);
  if (object == nullptr) throw SessionError("there is no object \"" + ShortQuote(path) + "\"");
  return *object;
}

std::string ComponentList(const SceneObject& object) {
  std::string names;
  for (const auto& component : object.components())
    if (component->IsLive()) names += (names.empty() ? "" : ", ") + component->TypeName();
  return names.empty() ? "no components" : "it has " + names;
}

// The first live component of registered type `type`; with a base class name allowed, also the
// first one a declaration of that base reaches.
Component& ComponentOf(SceneObject& object, const std::string& type, bool baseAllowed) {
  for (const auto& component : object.components())
    if (component->IsLive() && component->TypeName() == type) return *component;
  if (baseAllowed)
    for (const auto& component : object.components()) {
      if (!component->IsLive()) continue;
      for (const auto* entry : ClickableMethods::Instance().For(*component))
        if (entry->typeName == type) return *component;
    }
  throw SessionError("\"" + ShortQuote(object.Path()) + "\" has no " + ShortQuote(type) + " (" +
                     ComponentList(object) + ")");
}

// "Type.member" in two; the member must be there.
std::pair<std::string, std::string> Qualified(const std::string& text, const char* what) {
  size_t dot = text.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
    throw SessionError(std::string("expected Component.") + what + ", not \"" + ShortQuote(text) +
                       "\"");
  return {text.substr(0, dot), text.substr(dot + 1)};
}

const ComponentType& RegisteredType(const std::string& name) {
  const ComponentType* type = ComponentRegistry::Instance().Find(name);
  if (type == nullptr)
    throw SessionError("there is no component type \"" + ShortQuote(name) + "\"");
  return *type;
}

}  // namespace

MINIHUB_SESSION_COMMAND(call, "call PATH Component.Operation [ARGS...]",
                        "runs a declared operation with typed arguments and prints its result; "
                        "call PATH lists what the object's components declare") {
  if (args.empty()) throw SessionError("expected an object path");
  Runner& runner = TheRunner();
  SceneObject& object = ObjectAt(engine, args[0]);
  const ClickableMethods& methods = ClickableMethods::Instance();
  if (args.size() == 1) {
    bool any = false;
    for (const auto& component : object.components()) {
      if (!component->IsLive()) continue;
      for (const auto* entry : methods.For(*component)) {
        runner.Print("  " + component->TypeName() + "." + entry->method +
                     entry->Usage().substr(entry->typeName.size() + entry->method.size() + 1));
        any = true;
      }
    }
    if (!any) runner.Print("\"" + object.Path() + "\" declares no operations");
    return;
  }
  auto [type, method] = Qualified(args[1], "Operation");
  Component& component = ComponentOf(object, type, /*baseAllowed=*/true);
  const ClickableMethods::Entry* entry = methods.Find(component, method);
  if (entry == nullptr) {
    std::string known;
    for (const auto* e : methods.For(component)) known += (known.empty() ? "" : ", ") + e->method;
    throw SessionError(ShortQuote(type) + " has no callable operation \"" + ShortQuote(method) +
                       "\" (" + (known.empty() ? "it declares none" : "callable: " + known) + ")");
  }
  std::vector<std::string> words(args.begin() + 2, args.end());
  if (words.size() != entry->parameters.size())
    throw SessionError(type + "." + method + " takes " + std::to_string(entry->parameters.size()) +
                       " argument" + (entry->parameters.size() == 1 ? "" : "s") + ", got " +
                       std::to_string(words.size()) + " (" + entry->Usage() + ")");
  ConsoleReading reading;
  StartConsoleReading(reading, engine, object.Path(), type + "." + method);
  std::optional<std::string> result;
  try {
    result = entry->call(component, words, reading);
  } catch (const ContentError& e) {
    throw SessionError(e.what());
  }
  runner.Print(type + "." + method + (result ? " -> " + *result : " done"));
}

MINIHUB_SESSION_COMMAND(set, "set PATH Component.field VALUE",
                        "sets a declared field of a component (as a scene file would)") {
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
  if (std::find(names.begin(), names.end(), field) == names.end())
    throw SessionError(ShortQuote(type) + " has no field \"" + ShortQuote(field) + "\"");
  ConsoleReading reading;
  auto read = [&](const Json& value) {
    StartConsoleReading(reading, engine, object.Path(), type);
    Json settings = Json::object();
    settings[field] = value;
    // A field's codec assigns only a value that read whole, so a bad one changes nothing.
    registered.readSettings(component, settings, reading.context);
    reading.RunDeferred();
  };
  Json value = ConsoleJson(args[2]);
  try {
    read(value);
  } catch (const ContentError& first) {
    // A word that reads as a number or a boolean may be meant as a text.
    if (value.is_string()) throw SessionError(first.what());
    try {
      read(Json(args[2]));
    } catch (const ContentError&) {
      throw SessionError(first.what());
    }
  }
  runner.Print(type + "." + field + " = " +
               ConsoleTextOf(registered.writeSettings(component)[field]));
}

MINIHUB_SESSION_COMMAND(get, "get PATH Component.field", "prints a declared field of a component") {
  if (args.size() != 2) throw SessionError("expected PATH Component.field");
  SceneObject& object = ObjectAt(engine, args[0]);
  auto [type, field] = Qualified(args[1], "field");
  Component& component = ComponentOf(object, type, /*baseAllowed=*/false);
  Json settings = RegisteredType(type).writeSettings(component);
  if (!settings.contains(field))
    throw SessionError(ShortQuote(type) + " has no field \"" + ShortQuote(field) + "\"");
  TheRunner().Print(type + "." + field + " = " + ConsoleTextOf(settings[field]));
}

namespace {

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

MINIHUB_SESSION_COMMAND(add, "add PATH Component",
                        "adds a component of a registered type, with its default settings") {
  if (args.size() != 2) throw SessionError("expected PATH Component");
  SceneObject& object = ObjectAt(engine, args[0]);
  const ComponentType& type = RegisteredType(args[1]);
  object.AttachComponent(type.create(), type.hasFrame);
  TheRunner().Print("added " + args[1] + " to " + object.Path());
}

MINIHUB_SESSION_COMMAND(destroy, "destroy PATH",
                        "destroys an object and its children (gone from the next lookup)") {
  if (args.size() != 1) throw SessionError("expected one object path");
  SceneObject& object = ObjectAt(engine, args[0]);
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
      StaticEvents::Entry* entry = events.Find(name, &problem);
      runner.Print("  " + name + (entry != nullptr && entry->watched ? " (watched)" : ""));
    }
    return;
  }
  if (args.size() != 1) throw SessionError("expected one event name");
  std::string problem;
  StaticEvents::Entry* entry = events.Find(args[0], &problem);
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
  if (!shaped || !ParseClockText("2000-01-01T00:00:00" + offset, instant, zone) || !zone)
    throw SessionError("expected an offset such as +02:00, -05:30 or Z, not \"" +
                       ShortQuote(offset) + "\"");
  Runner& runner = TheRunner();
  runner.clock().SetZone(std::move(zone));
  runner.Print("clock: " + LocalTimeText(runner.clock()));
}

}  // namespace minihub
