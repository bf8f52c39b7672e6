/*
 * Turns content paths into sprites, clips and parsed data. A Load call goes through Logged to its
 * Require twin, which asks Cached for the record; on a miss the loader resolves the path, checks
 * that a regular file is there and reads it. Problems found on the way are thrown as ContentError,
 * so a Require caller sees the exception and a Load caller gets null and a log line. Cached stores
 * a record after its loader returns, so a throw leaves no entry behind.
 */
#include "platform/assets/asset_database.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/assets/asset_url.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"

namespace minihub {
namespace {

// ShortQuote trims the path, so that a huge one cannot flood the log.
[[noreturn]] void Fail(std::string_view path, const std::string& problem) {
  throw ContentError(ShortQuote(path) + ": " + problem);
}

// Each byte is widened before its shift: an unsigned char would promote to int, and 0x80 or more
// shifted by 24 would overflow it. The bytes 00 00 01 00 give 256.
uint32_t BigEndian32(const unsigned char* bytes) {
  return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) |
         uint32_t{bytes[3]};
}

// The size of a PNG image from its IHDR chunk, which the format puts first.
std::pair<int, int> ReadPngSize(const std::filesystem::path& file, std::string_view path) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(path, "cannot be opened");
  // 24 bytes reach to the end of the height: signature at 0, chunk length at 8, chunk type at 12,
  // width at 16, height at 20.
  std::array<unsigned char, 24> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  static constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The length test comes first, so that no field is decoded from the array's zero filler when the
  // file is short.
  if (in.gcount() < static_cast<std::streamsize>(head.size()) ||
      !std::equal(std::begin(signature), std::end(signature), head.begin()))
    Fail(path, "not a PNG image");
  if (std::string_view(reinterpret_cast<const char*>(head.data() + 12), 4) != "IHDR")
    Fail(path, "PNG image without a header chunk");
  uint32_t width = BigEndian32(head.data() + 16);
  uint32_t height = BigEndian32(head.data() + 20);
  // The sizes are kept as int; this bound stops the casts below from giving negative numbers.
  if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
    Fail(path, "PNG image with an invalid size");
  return {static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {}

AssetDatabase& Engine::assets() {
  if (!assets_) assets_ = std::make_shared<AssetDatabase>(contentDir_);
  return *assets_;
}

std::filesystem::path AssetDatabase::Resolve(std::string_view path) const {
  // Content paths come from scene and data files: none may reach outside the folder.
  if (path.empty()) throw ContentError("an empty content path");
  // Tested before the path is parsed or reaches the file system. The bound is exclusive: 4095
  // bytes pass, 4096 do not.
  if (path.size() >= kMaxContentPath)
    Fail(path, "a path longer than the file system allows (" + std::to_string(kMaxContentPath) +
                   " bytes)");
  // C file calls stop at a NUL, so the file opened could differ from the path that was checked.
  if (path.find('\0') != std::string_view::npos) Fail(path, "not a path inside the content folder");
  std::filesystem::path relative(path);
  if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    Fail(path, "not a path inside the content folder");
  // Compares whole parts: "a..png" passes, while "sprites/../coin.png" is refused although it
  // would end up inside.
  for (const auto& part : relative)
    if (part == "..") Fail(path, "not a path inside the content folder");
  // The web view's rule: links are followed, and where they lead must be inside the folder.
  std::filesystem::path file = root_ / relative;
  if (!IsInsideFolder(root_, file)) Fail(path, "leads out of the content folder");
  return file;
}

std::string AssetDatabase::ContentPath(const std::filesystem::path& file) const {
  // Works on the text alone: the file need not exist and links are not followed.
  return file.lexically_relative(root_).generic_string();
}

SpriteRef AssetDatabase::RequireSprite(std::string_view path) {
  return Cached<minihub::Sprite>(path, [&] {
    std::filesystem::path file = Resolve(path);
    std::error_code error;
    // The error_code form answers false where the plain one could throw filesystem_error, which
    // Logged does not catch.
    if (!std::filesystem::is_regular_file(file, error)) Fail(path, "no such image file");
    auto [width, height] = ReadPngSize(file, path);
    auto sprite = std::make_shared<minihub::Sprite>();
    sprite->name = file.stem().string();
    sprite->path = std::string(path);
    sprite->width = width;
    sprite->height = height;
    return SpriteRef(std::move(sprite));
  });
}

AudioClipRef AssetDatabase::RequireAudioClip(std::string_view path) {
  return Cached<minihub::AudioClip>(path, [&] {
    std::filesystem::path file = Resolve(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) Fail(path, "no such audio file");
    std::string problem;
    AudioClipRef clip = ReadAudioClip(file, std::string(path), problem);
    if (!clip) Fail(path, "not an audio clip (" + problem + ")");
    return clip;
  });
}

VideoClipRef AssetDatabase::RequireVideoClip(std::string_view path) {
  return Cached<minihub::VideoClip>(path, [&] {
    std::filesystem::path file = Resolve(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) Fail(path, "no such video file");
    std::string problem;
    VideoClipRef clip = ReadVideoClip(file, std::string(path), problem);
    if (!clip) Fail(path, "not a readable video clip (" + problem + ")");
    return clip;
  });
}

SpriteRef AssetDatabase::LoadSprite(std::string_view path) {
  return Logged<minihub::Sprite>(&AssetDatabase::RequireSprite, path);
}

AudioClipRef AssetDatabase::LoadAudioClip(std::string_view path) {
  return Logged<minihub::AudioClip>(&AssetDatabase::RequireAudioClip, path);
}

VideoClipRef AssetDatabase::LoadVideoClip(std::string_view path) {
  return Logged<minihub::VideoClip>(&AssetDatabase::RequireVideoClip, path);
}

std::vector<AudioClipRef> AssetDatabase::LoadAllAudioClips(std::string_view folder) {
  std::vector<AudioClipRef> clips;
  std::filesystem::path directory;
  try {
    directory = Resolve(folder);
  } catch (const ContentError& e) {
    Log::Warning(e.what());
    return clips;
  }
  std::error_code error;
  if (!std::filesystem::is_directory(directory, error)) {
    Log::Warning("No resource folder " + std::string(folder) + " in " + root_.string());
    return clips;
  }
  std::vector<std::filesystem::path> files;
  // Subfolders are not entered. A link to a regular file counts as one here, and Resolve later
  // decides whether its target is allowed.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
    if (entry.is_regular_file(error)) files.push_back(entry.path());
  // Directory order is unspecified. Sorting fixes the order of the result and also which of two
  // clips with the same name is kept.
  std::sort(files.begin(), files.end(),
            [](const auto& a, const auto& b) { return a.filename() < b.filename(); });

  std::set<std::string, std::less<>> names;
  for (const auto& file : files) {
    // Built as a content path, so that the clip shares its cache entry with a LoadAudioClip call
    // for the same path.
    std::string path = std::string(folder) + "/" + file.filename().string();
    try {
      AudioClipRef clip = RequireAudioClip(path);
      if (!names.insert(clip->name).second) {
        Log::Warning(path + ": a clip named \"" + clip->name + "\" is loaded already; skipped");
        continue;
      }
      clips.push_back(std::move(clip));
    } catch (const ContentError& e) {
      Log::Warning(std::string(e.what()) + "; skipped");
    }
  }
  if (clips.empty()) Log::Warning("No audio clips in resource folder " + std::string(folder));
  return clips;
}

std::string AssetDatabase::PathOf(const void* asset) const {
  // Only RequireData fills paths_, so a sprite or clip gives "".
  auto it = paths_.find(asset);
  return it == paths_.end() ? std::string() : it->second;
}

void AssetDatabase::Forget(std::string_view path) {
  // Cache keys are "<type>:<path>", one per kind of record read from the path.
  for (auto it = cache_.begin(); it != cache_.end();) {
    std::string_view key = it->first;
    size_t colon = key.find(':');
    if (colon != std::string_view::npos && key.substr(colon + 1) == path) {
      // Were the record freed, another object could later sit at its address and PathOf would give
      // it this path.
      forgotten_.push_back(std::move(it->second));
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

RenderTextureRef AssetDatabase::GetRenderTexture(const std::string& name, int width, int height) {
  auto it = renderTextures_.find(name);
  // The size counts only for a new name; later calls get the existing texture whatever size they
  // ask for.
  if (it == renderTextures_.end())
    it = renderTextures_.emplace(name, std::make_shared<RenderTexture>(name, width, height)).first;
  return it->second;
}

JsonDocument AssetDatabase::ReadJson(std::string_view path) {
  std::filesystem::path file = Resolve(path);
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) Fail(path, "no such data file");
  return JsonDocument::ReadFile(file, std::string(path));
}

}  // namespace minihub
