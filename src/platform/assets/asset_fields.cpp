// The field codecs of asset references: a content path (or null), loaded through the running
// Engine's asset database, so a broken reference fails the file that holds it.
#include "platform/assets/asset_database.h"
#include "platform/engine/engine.h"

namespace minihub {
namespace {

// The dereference is reached with a null pointer unless Fail leaves the function, so callers rely
// on Fail throwing. The same holds for the type check in ReadAsset.
AssetDatabase& Assets(FieldContext& c) {
  AssetDatabase* assets = RunningAssets();
  if (assets == nullptr) c.Fail("assets need a running Engine");
  return *assets;
}

// `load` points to the AssetDatabase member that loads this kind of asset, so the three path-based
// codecs share one reader and differ only in that argument.
template <class Ref, class Load>
void ReadAsset(const Json& j, Ref& out, FieldContext& c, Load load) {
  // Null is settled before Assets is asked for, so a file whose references are all null reads
  // without a running Engine.
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  if (!j.is_string()) c.Fail("expected a content path, found " + JsonTypeName(j));
  try {
    out = (Assets(c).*load)(j.get_ref<const std::string&>());
  } catch (const ContentError& e) {
    // Only ContentError becomes a failure of this field, with its text kept; other exceptions pass
    // through unchanged.
    c.Fail(e.what());
  }
}

template <class Ref>
Json PathOf(const Ref& asset) {
  if (!asset) return nullptr;
  // An asset made in code has no path, so its name is written: a clip from MakeAudioClip("beep",
  // 1) gives "beep".
  if (asset->path.empty()) return asset->name;
  return asset->path;
}

}  // namespace

// Null while no Engine is current, so callers must test the result before use.
AssetDatabase* RunningAssets() {
  Engine* engine = Engine::CurrentOrNull();
  return engine == nullptr ? nullptr : &engine->assets();
}

void FieldCodec<SpriteRef>::Read(const Json& j, SpriteRef& out, FieldContext& c) {
  ReadAsset(j, out, c, &AssetDatabase::RequireSprite);
}
Json FieldCodec<SpriteRef>::Write(const SpriteRef& v) {
  return PathOf(v);
}

void FieldCodec<AudioClipRef>::Read(const Json& j, AudioClipRef& out, FieldContext& c) {
  ReadAsset(j, out, c, &AssetDatabase::RequireAudioClip);
}
Json FieldCodec<AudioClipRef>::Write(const AudioClipRef& v) {
  return PathOf(v);
}

void FieldCodec<VideoClipRef>::Read(const Json& j, VideoClipRef& out, FieldContext& c) {
  ReadAsset(j, out, c, &AssetDatabase::RequireVideoClip);
}
Json FieldCodec<VideoClipRef>::Write(const VideoClipRef& v) {
  return PathOf(v);
}

void FieldCodec<RenderTextureRef>::Read(const Json& j, RenderTextureRef& out, FieldContext& c) {
  if (j.is_null()) {
    out = nullptr;
    return;
  }
  std::string name;
  // These sizes stand for whatever the JSON leaves out: "map" gives 256 by 256, and {"name":
  // "map", "width": 512} gives 512 by 256.
  int width = 256, height = 256;
  if (j.is_string()) {
    name = j.get<std::string>();
  } else if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      // The member's own context is passed on, so a wrong type or an unknown key fails at that
      // member rather than at the whole object.
      FieldContext inner = c.Member(it.key());
      if (it.key() == "name")
        FieldCodec<std::string>::Read(it.value(), name, inner);
      else if (it.key() == "width")
        FieldCodec<int>::Read(it.value(), width, inner);
      else if (it.key() == "height")
        FieldCodec<int>::Read(it.value(), height, inner);
      else
        inner.Fail("unknown field");
    }
  } else {
    c.Fail("expected a render texture name or {\"name\", \"width\", \"height\"}, found " +
           JsonTypeName(j));
  }
  // Checked after both forms are read, so an empty string and an object without "name" end in the
  // same failure.
  if (name.empty()) c.Fail("a render texture needs a name");
  if (width <= 0 || height <= 0) c.Fail("a render texture needs a positive size");
  out = Assets(c).GetRenderTexture(name, width, height);
}
Json FieldCodec<RenderTextureRef>::Write(const RenderTextureRef& v) {
  if (!v) return nullptr;
  // The object form is written even for a texture that was read from a bare name, with the size
  // the texture itself reports.
  return Json{{"name", v->name()}, {"width", v->width()}, {"height", v->height()}};
}

}  // namespace minihub
