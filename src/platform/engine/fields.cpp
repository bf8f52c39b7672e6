#include "platform/engine/fields.h"

#include "platform/engine/text.h"

namespace minihub {

void FieldContext::Fail(const std::string& problem) const {
  std::string where = file.str();
  if (document != nullptr && value != nullptr) where += document->PositionText(value);
  if (!objectPath.empty()) where += (where.empty() ? "" : ": ") + objectPath.str();
  if (std::string path = field.str(); !path.empty()) where += (where.empty() ? "" : ": ") + path;
  std::string text = where.empty() ? problem : where + ": " + problem;
  if (!note.empty()) text += " " + note.str();
  throw ContentError(text);
}

size_t DeferredResolutions::BeginField(const void* owner, const void* field) {
  if (fields_.empty()) return list_.size();
  if (auto it = fields_.find({owner, field}); it != fields_.end()) {
    for (size_t i = it->second.first; i < it->second.second; i++) list_[i] = nullptr;
    fields_.erase(it);
  }
  return list_.size();
}

void DeferredResolutions::EndField(const void* owner, const void* field, size_t start) {
  if (list_.size() > start) fields_[{owner, field}] = {start, list_.size()};
}

std::string FieldPath::str() const {
  if (step_ == Step::None) return text_;
  std::string path = parent_->str();
  if (step_ == Step::Name) {
    if (!path.empty()) path += '.';
    path += ShortText(text_);
  } else {
    path += "[" + std::to_string(index_) + "]";
  }
  return path;
}

FieldPath FieldPath::Member(const FieldPath& parent, const std::string& name) {
  FieldPath path(name);
  path.parent_ = &parent;
  path.step_ = Step::Name;
  return path;
}

FieldPath FieldPath::Element(const FieldPath& parent, size_t index) {
  FieldPath path;
  path.parent_ = &parent;
  path.index_ = index;
  path.step_ = Step::Index;
  return path;
}

namespace {

// A context one level below `parent`: every member but the field and the value is lent by the
// parent (keep in the order of the declaration). The field is made in place, since moving a
// path that refers to its parent joins it into a text.
template <class MakeField>
FieldContext Lent(const FieldContext& parent, MakeField makeField, const Json* at) {
  return FieldContext{SharedText::Lend{parent.file},
                      SharedText::Lend{parent.objectPath},
                      makeField(),
                      SharedText::Lend{parent.note},
                      parent.document,
                      at != nullptr ? at : parent.value,
                      parent.errors,
                      ObjectFinder::Lend{parent.findObject},
                      parent.deferred};
}

}  // namespace

FieldContext FieldContext::Member(const std::string& name, const Json* at) const& {
  return Lent(
      *this, [&] { return FieldPath::Member(field, name); }, at);
}

FieldContext FieldContext::Element(size_t index, const Json* at) const& {
  return Lent(
      *this, [&] { return FieldPath::Element(field, index); }, at);
}

// From a temporary: a copy of the lent context, which holds everything itself.
FieldContext FieldContext::Member(const std::string& name, const Json* at) const&& {
  const FieldContext lent = static_cast<const FieldContext&>(*this).Member(name, at);
  FieldContext inner(lent);
  return inner;
}

FieldContext FieldContext::Element(size_t index, const Json* at) const&& {
  const FieldContext lent = static_cast<const FieldContext&>(*this).Element(index, at);
  FieldContext inner(lent);
  return inner;
}

std::string ShortText(const std::string& text) {
  return ShortQuote(text);
}

std::string JsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a decimal number";
    case Json::value_t::string:
      return "a text";
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unreadable value";
  }
}

namespace {

// Takes the context of the whole value, so a bad component is reported under the field's name
// without an index.
float ReadComponent(const Json& j, FieldContext& c) {
  float value = 0;
  FieldCodec<float>::Read(j, value, c);
  return value;
}

// Exactly two hexadecimal digits (sscanf's %x would also take a sign or a space).
bool HexByte(const std::string& text, size_t at, unsigned& out) {
  auto digit = [](char ch) -> int {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
  };
  // Reads two characters unchecked, so the caller must have tested the length. "3f" gives 3 * 16 +
  // 15 = 63.
  int high = digit(text[at]), low = digit(text[at + 1]);
  if (high < 0 || low < 0) return false;
  out = static_cast<unsigned>(high * 16 + low);
  return true;
}

}  // namespace

void FieldCodec<Color>::Read(const Json& j, Color& out, FieldContext& c) {
  if (j.is_string()) {
    std::string text = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length test comes first and keeps the HexByte calls within the text. "#ff8000" gives
    // 255, 128, 0 and leaves alpha at 255, hence opaque.
    bool ok = (text.size() == 7 || text.size() == 9) && text[0] == '#' && HexByte(text, 1, r) &&
              HexByte(text, 3, g) && HexByte(text, 5, b) &&
              (text.size() == 7 || HexByte(text, 7, a));
    if (!ok)
      c.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + ShortText(text) + "\"");
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    c.Fail("expected a colour \"#rrggbb\" or [r, g, b, a], found " + JsonTypeName(j));
  Color color;
  color.r = ReadComponent(j[0], c);
  color.g = ReadComponent(j[1], c);
  color.b = ReadComponent(j[2], c);
  color.a = j.size() == 4 ? ReadComponent(j[3], c) : 1.0f;
  out = color;
}

Json FieldCodec<Color>::Write(const Color& v) {
  return Json::array({v.r, v.g, v.b, v.a});
}

void FieldCodec<Vector2>::Read(const Json& j, Vector2& out, FieldContext& c) {
  if (!j.is_array() || j.size() != 2) c.Fail("expected [x, y], found " + JsonTypeName(j));
  out = {ReadComponent(j[0], c), ReadComponent(j[1], c)};
}

void FieldCodec<Vector3>::Read(const Json& j, Vector3& out, FieldContext& c) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3))
    c.Fail("expected [x, y, z], found " + JsonTypeName(j));
  // A list of two leaves z at 0: [1, 2] becomes (1, 2, 0).
  out = {ReadComponent(j[0], c), ReadComponent(j[1], c),
         j.size() == 3 ? ReadComponent(j[2], c) : 0};
}

void ResolveObjectReference(const Json& j, FieldContext& c,
                            std::function<void(SceneObject*, const FieldContext&)> assign) {
  if (j.is_null()) {
    assign(nullptr, c);
    return;
  }
  if (!j.is_string()) c.Fail("expected the path of an object, found " + JsonTypeName(j));
  if (c.deferred == nullptr || !c.findObject) c.Fail("references can only be read in a scene");
  // The closure holds the one copy of the context (it runs after `c` and its parents are gone).
  c.deferred->Add(
      [path = j.get<std::string>(), context = FieldContext(c), assign = std::move(assign)] {
        SceneObject* object = context.findObject(path);
        if (object == nullptr) context.Fail("no object \"" + ShortText(path) + "\" in the scene");
        assign(object, context);
      });
}

Json ObjectReferenceText(const SceneObject* object) {
  // Dereferences without a check; the Ref codec handles null before calling.
  return object->Path();
}

}  // namespace minihub
