#include "platform/assets/asset_url.h"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace minihub {
namespace fs = std::filesystem;

namespace {

bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

// Works on bytes, so a space becomes "%20" and a two-byte UTF-8 letter becomes two escapes. The
// bytes are unsigned because a negative char would index outside kHex.
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (IsUnreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must be present: "%4" has size 2, and 0 + 2 >= 2 refuses it, while "%41" passes
    // and gives 4 * 16 + 1 = 65, 'A'.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    char decoded = static_cast<char>(high * 16 + low);
    // A zero byte would end the name early once it reaches the system as a C string.
    if (decoded == '\0') return std::nullopt;
    out += decoded;
    // Steps over the two digits, so text is decoded only once: "%2541" becomes "%41", not "A".
    i += 2;
  }
  return out;
}

// weakly_canonical resolves links in the part of the path that exists and only normalises the
// rest, so files not yet made work too. On an error the path is normalised by its text alone.
fs::path Canonical(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::absolute(path, error);
  if (error) return path.lexically_normal();
  fs::path canonical = fs::weakly_canonical(absolute, error);
  return error ? absolute.lexically_normal() : canonical;
}

}  // namespace

bool IsInsideFolder(const fs::path& folder, const fs::path& path) {
  // Longer than the file system allows: nothing there to open, and not worth resolving.
  if (path.native().size() >= kMaxPathBytes || folder.native().size() >= kMaxPathBytes)
    return false;
  fs::path base = Canonical(folder), target = Canonical(path);
  // Compared element by element, not as text, so "/a/bc" is not inside "/a/b". The folder itself
  // counts as inside.
  auto [baseEnd, targetIt] = std::mismatch(base.begin(), base.end(), target.begin(), target.end());
  // A trailing separator of the folder shows up as an empty last element.
  return baseEnd == base.end() || (std::next(baseEnd) == base.end() && baseEnd->empty());
}

std::string AssetUrl(const fs::path& contentDir, std::string_view relativePath) {
  if (relativePath.size() >= kMaxPathBytes) return "";
  fs::path relative(relativePath);
  // Joining with a rooted path would discard contentDir altogether. A ".." is left for
  // IsInsideFolder to judge after resolving.
  if (relative.has_root_path() || relativePath.find('\0') != std::string_view::npos) return "";
  fs::path full = Canonical(contentDir) / relative;
  if (!IsInsideFolder(contentDir, full)) return "";
  return "file://" + PercentEncode(Canonical(full).string());
}

std::optional<fs::path> AssetPathOfUrl(const fs::path& contentDir, std::string_view url) {
  // PercentEncode turns one byte into at most three characters, hence the factor.
  if (url.size() >= 3 * kMaxPathBytes) return std::nullopt;
  constexpr std::string_view kScheme = "file://";
  if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  // Any other host leaves a first character that is not '/', and the next check refuses it.
  if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
  if (rest.empty() || rest.front() != '/') return std::nullopt;
  // Cut before decoding, so an escaped "%3F" stays part of the file name while a bare '?' starts
  // the query.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::optional<std::string> decoded = PercentDecode(rest);
  if (!decoded) return std::nullopt;
  fs::path path(*decoded);
  if (!IsInsideFolder(contentDir, path)) return std::nullopt;
  return Canonical(path);
}

}  // namespace minihub
