#include "platform/ui/clickable.h"

#include "platform/engine/scene_object.h"

namespace minihub {

// The registration macros call this from static initialisers, so the table is built on first use
// and does not depend on the order in which source files are initialised.
ClickableMethods& ClickableMethods::Instance() {
  static ClickableMethods instance;
  return instance;
}

void ClickableMethods::Add(Entry entry) {
  entries_.push_back(std::move(entry));
}

template <class Visit>
void ClickableMethods::Reaching(Component& component, std::string_view method,
                                Visit&& visit) const {
  // As For, but the type test (a cast per registration) only for the registrations of method.
  const std::string ownType = component.TypeName();
  for (int own = 1; own >= 0; own--)
    for (const Entry& entry : entries_)
      if (entry.method == method && (entry.typeName == ownType) == (own == 1) &&
          entry.fits(component) && visit(entry))
        return;
}

std::optional<Delegate<void()>> ClickableMethods::Bind(Component& component,
                                                       std::string_view method) const {
  std::optional<Delegate<void()>> bound;
  Reaching(component, method, [&](const Entry& entry) {
    bound = entry.bind(component);
    return bound.has_value();
  });
  return bound;
}

const ClickableMethods::Entry* ClickableMethods::Find(Component& component,
                                                      std::string_view method) const {
  const Entry* found = nullptr;
  Reaching(component, method, [&](const Entry& entry) {
    found = &entry;
    return true;
  });
  return found;
}

// The pointers lead into entries_, so a later Add may leave them dangling.
std::vector<const ClickableMethods::Entry*> ClickableMethods::For(Component& component) const {
  // The registrations for the component's own type first: a derived class may hide a base
  // operation of the same name.
  std::vector<const Entry*> found;
  const std::string ownType = component.TypeName();
  for (const Entry& entry : entries_)
    if (entry.typeName == ownType && entry.fits(component)) found.push_back(&entry);
  for (const Entry& entry : entries_)
    if (entry.typeName != ownType && entry.fits(component)) found.push_back(&entry);
  return found;
}

std::string ClickableMethods::Entry::Usage() const {
  std::string usage = typeName + "." + method;
  for (const std::string& parameter : parameters) usage += " " + parameter;
  return usage;
}

std::optional<Delegate<void()>> ClickableMethods::Bind(SceneObject& object,
                                                       std::string_view typeName,
                                                       std::string_view method,
                                                       std::string* error) const {
  bool typeFound = false;
  for (const auto& component : object.components()) {
    if (!component->IsLive()) continue;
    if (!typeName.empty() && component->TypeName() != typeName) continue;
    typeFound = true;
    if (auto bound = Bind(*component, method)) return bound;
    // With a type name given, only the first live component of that type is tried, even if a
    // second one exists.
    if (!typeName.empty()) break;
  }
  if (error != nullptr) {
    if (!typeName.empty() && !typeFound)
      *error = "\"" + object.Path() + "\" has no " + std::string(typeName);
    else if (!typeName.empty())
      *error = std::string(typeName) + " has no clickable method \"" + std::string(method) + "\"";
    else
      *error = "\"" + object.Path() + "\" has no clickable method \"" + std::string(method) + "\"";
  }
  return std::nullopt;
}

std::vector<std::string> ClickableMethods::Names() const {
  std::vector<std::string> names;
  for (const Entry& entry : entries_) names.push_back(entry.typeName + "." + entry.method);
  return names;
}

void FieldCodec<Delegate<void()>>::Read(const Json& j, Delegate<void()>& out, FieldContext& c) {
  if (!j.is_object()) c.Fail("expected an object, found " + JsonTypeName(j));
  std::string typeName;
  std::string method;
  const Json* target = nullptr;
  for (auto it = j.begin(); it != j.end(); ++it) {
    FieldContext inner = c.Member(it.key());
    if (it.key() == "target") {
      target = &it.value();
    } else if (it.key() == "component") {
      FieldCodec<std::string>::Read(it.value(), typeName, inner);
    } else if (it.key() == "method") {
      FieldCodec<std::string>::Read(it.value(), method, inner);
    } else {
      inner.Fail("unknown field");
    }
  }
  if (target == nullptr) c.Member("target").Fail("missing");
  if (method.empty()) c.Member("method").Fail("missing");
  FieldContext targetContext = c.Member("target");
  ResolveObjectReference(*target, targetContext,
                         [&out, c, typeName, method](SceneObject* object, const FieldContext&) {
                           if (object == nullptr) c.Member("target").Fail("expected an object");
                           std::string error;
                           auto bound =
                               ClickableMethods::Instance().Bind(*object, typeName, method, &error);
                           if (!bound) c.Fail(error);
                           out = *bound;
                         });
}

Json FieldCodec<Delegate<void()>>::Write(const Delegate<void()>& d) {
  return d.IsLive() ? Json("handler") : Json(nullptr);
}

}  // namespace minihub
