// AssetDatabase: the running Engine's view of its content folder (Engine::assets()).
//
//   AssetDatabase& assets = Engine::Current().assets();
//   SpriteRef coin = assets.LoadSprite("sprites/coin.png");
//   AudioClipRef deny = assets.LoadAudioClip("Resources/Sounds/deny.wav");
//   auto table = assets.LoadData<LockItemDataScriptable>("data/items.json");
//
// Paths are content paths: relative to the content folder, '/'-separated. A path that would
// leave the folder (absolute, "..", a link that leads out) is refused. A missing or malformed asset
// is logged as an error naming the file (and, for data, the field) and loads as null; the app goes
// on without it. Loaded assets are cached by path; failures are not, so a fixed file loads next
// time.
//
// Data assets are JSON objects read through the record's field table (DescribeFields): every
// member must be a declared field; sprites and clips inside are content paths.
// Frame thread only.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/assets/audio_clip.h"
#include "platform/assets/json_document.h"
#include "platform/assets/render_texture.h"
#include "platform/assets/texture.h"
#include "platform/assets/video_clip.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"

namespace minihub {

class AssetDatabase {
 public:
  explicit AssetDatabase(std::filesystem::path root);

  const std::filesystem::path& root() const { return root_; }

  // Null (and an error in the log) when the asset cannot be loaded.
  SpriteRef LoadSprite(std::string_view path);
  AudioClipRef LoadAudioClip(std::string_view path);
  VideoClipRef LoadVideoClip(std::string_view path);
  template <class T>
  std::shared_ptr<const T> LoadData(std::string_view path);

  // The same, throwing ContentError (the text names the file) instead of logging.
  SpriteRef RequireSprite(std::string_view path);
  AudioClipRef RequireAudioClip(std::string_view path);
  VideoClipRef RequireVideoClip(std::string_view path);
  template <class T>
  std::shared_ptr<const T> RequireData(std::string_view path);

  // Every audio clip of a folder, in file-name order; see Resources::LoadAllAudioClips.
  std::vector<AudioClipRef> LoadAllAudioClips(std::string_view folder);

  // The render texture of that name, made at the given size on first use.
  RenderTextureRef GetRenderTexture(const std::string& name, int width = 256, int height = 256);

  // The content path a data asset was loaded from ("" for one this database did not load).
  std::string PathOf(const void* asset) const;
  // The content paths data was asked for (loaded or not), in path order: what a change on disk
  // would make stale.
  std::vector<std::string> DataPaths() const { return {dataPaths_.begin(), dataPaths_.end()}; }
  // Forgets the data read from a path, so that its next load reads the file again. Records
  // already handed out stay valid and keep their path.
  void Forget(std::string_view path);

  // Longer paths are refused at once, as the file system would (PATH_MAX).
  static constexpr size_t kMaxContentPath = 4096;

  // The file of a content path; throws ContentError for a path that leaves the folder, by
  // ".." or through a symbolic link (the web view's rule, IsInsideFolder).
  std::filesystem::path Resolve(std::string_view path) const;
  // The content path of a file under the folder ("Resources/Sounds/deny.wav").
  std::string ContentPath(const std::filesystem::path& file) const;

 private:
  template <class T, class Load>
  std::shared_ptr<const T> Cached(std::string_view path, Load&& load);
  template <class T>
  std::shared_ptr<const T> Logged(std::shared_ptr<const T> (AssetDatabase::*load)(std::string_view),
                                  std::string_view path);
  JsonDocument ReadJson(std::string_view path);

  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<const void>, std::less<>> cache_;
  std::map<std::string, RenderTextureRef, std::less<>> renderTextures_;
  std::map<const void*, std::string> paths_;
  std::set<std::string, std::less<>> dataPaths_;
  std::vector<std::shared_ptr<const void>> forgotten_;  // kept: paths_ knows them by address
  std::vector<std::string> loading_;                    // data assets being read, to refuse a cycle
};

template <class T, class Load>
std::shared_ptr<const T> AssetDatabase::Cached(std::string_view path, Load&& load) {
  // Keyed by type too: one path may be read as two kinds of data record.
  const char* type = typeid(T).name();
  std::string key;
  key.reserve(std::char_traits<char>::length(type) + 1 + path.size());
  key.append(type).append(1, ':').append(path);
  if (auto it = cache_.find(key); it != cache_.end())
    return std::static_pointer_cast<const T>(it->second);
  std::shared_ptr<const T> loaded = load();
  cache_.emplace(std::move(key), loaded);
  return loaded;
}

template <class T>
std::shared_ptr<const T> AssetDatabase::Logged(
    std::shared_ptr<const T> (AssetDatabase::*load)(std::string_view), std::string_view path) {
  try {
    return (this->*load)(path);
  } catch (const ContentError& e) {
    Log::Error(e.what());
    return nullptr;
  }
}

template <class T>
std::shared_ptr<const T> AssetDatabase::RequireData(std::string_view path) {
  if (dataPaths_.find(path) == dataPaths_.end()) dataPaths_.emplace(path);
  return Cached<T>(path, [&] {
    for (const std::string& open : loading_)
      if (open == path) throw ContentError(std::string(path) + ": refers back to itself");
    JsonDocument json = ReadJson(path);
    auto record = std::make_shared<T>();
    FieldContext context;
    context.file = std::string(path);
    context.document = &json;
    context.value = &json.root();
    loading_.emplace_back(path);
    try {
      FieldsOf<T>().Read(*record, json.root(), context);
      // A record that needs more than well-formed fields (a table that must not be empty)
      // checks itself and fails through the context, so the error names the file.
      if constexpr (requires(const T& r, FieldContext& c) { r.CheckLoaded(c); }) {
        context.value = nullptr;  // the record as a whole: no one place in the file
        record->CheckLoaded(context);
      }
    } catch (...) {
      loading_.pop_back();
      throw;
    }
    loading_.pop_back();
    paths_[record.get()] = std::string(path);
    return std::shared_ptr<const T>(std::move(record));
  });
}

template <class T>
std::shared_ptr<const T> AssetDatabase::LoadData(std::string_view path) {
  return Logged<T>(&AssetDatabase::RequireData<T>, path);
}

// A data asset named by another file (a scene's setting, another table): its content path,
// loaded through the running Engine's database. Include this header where such a field is
// declared.
AssetDatabase* RunningAssets();

template <class T>
requires(HasFieldTable<T> &&
         !std::is_base_of_v<Component, T>) struct FieldCodec<std::shared_ptr<const T>> {
  static void Read(const Json& j, std::shared_ptr<const T>& out, FieldContext& c) {
    if (j.is_null()) {
      out = nullptr;
      return;
    }
    if (!j.is_string()) c.Fail("expected a content path, found " + JsonTypeName(j));
    AssetDatabase* assets = RunningAssets();
    if (assets == nullptr) c.Fail("assets need a running Engine");
    try {
      out = assets->RequireData<T>(j.get<std::string>());
    } catch (const ContentError& e) {
      c.Fail(e.what());
    }
  }
  static Json Write(const std::shared_ptr<const T>& v) {
    AssetDatabase* assets = RunningAssets();
    if (!v || assets == nullptr) return nullptr;
    std::string path = assets->PathOf(v.get());
    return path.empty() ? Json(nullptr) : Json(path);
  }
};

}  // namespace minihub
