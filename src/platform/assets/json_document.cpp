/*
 * Turns JSON text into a tree of values and keeps a flat list of where the values began, so that a
 * later error can name a line and column. A single pass checks and builds at once: scalars are
 * stored as they are met, while open containers wait on an explicit stack until their closing
 * bracket. The finished document keeps the tree, the list and its name. Lookup has no table from
 * value to position: it walks the tree again in reading order and counts, so tree and list must
 * stay in the same order.
 */
#include "platform/assets/json_document.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unordered_set>

#include "platform/portable/number_chars.h"

namespace minihub {
namespace {

// One pass over one text, for a single Run. pos_ moves forward except where an error sets it back
// to the place to report. Any problem leaves through Fail as an exception, so no half-built tree
// is returned.
class Parser {
 public:
  // The name and the position list are held by reference and the text as a view: all three must
  // outlive the parser.
  Parser(std::string_view text, const std::string& name, std::vector<JsonPosition>& positions)
      : text_(text), name_(name), positions_(positions) {}

  Json Run() {
    Json root;
    SkipSpace();
    ParseValue(root);
    // Containers open on the stack are filled here, without recursion. Their members gather in
    // a list per nesting level (kept from one container to the next), and a container gets them
    // at its end in one allocation of the right size instead of a growing one.
    while (!stack_.empty()) {
      // This reference holds only until ParseValue, which may push a frame and move the stack's
      // storage. The loop fetches it afresh each round, and the count goes up before the value is
      // read for the same reason.
      Frame& frame = stack_.back();
      SkipSpace();
      char close = frame.object ? '}' : ']';
      // Tested before a comma is asked for, so "[]" and "[1]" end here. In "[1,]" the comma is
      // consumed first and the ']' then reaches ParseValue, which refuses it: a trailing comma is
      // an error.
      if (Peek() == close) {
        pos_++;
        Close(frame);
        stack_.pop_back();
        continue;
      }
      if (frame.count > 0) {
        Expect(',', frame.object ? "expected ',' or '}'" : "expected ',' or ']'");
        SkipSpace();
      }
      frame.count++;
      if (frame.object) {
        if (Peek() != '"') Fail("expected a key in quotes");
        // Spaces after the key may cross lines, so offset, line and line start are all saved; a
        // duplicate is then reported at its opening quote and not at its value.
        size_t keyAt = pos_, keyLineStart = lineStart_;
        uint32_t keyLine = line_;
        std::string key = ParseString();
        SkipSpace();
        Expect(':', "expected ':' after a key");
        SkipSpace();
        // Must run before the key joins the member list, or the key would match itself.
        if (Duplicate(frame, key)) {
          pos_ = keyAt;
          lineStart_ = keyLineStart;
          line_ = keyLine;
          Fail("the key \"" + ShortQuote(key) + "\" appears twice");
        }
        // The value is parsed straight into its slot in the list. If it is a container, its frame
        // keeps a pointer to that slot until the container closes.
        auto& members = MembersAt(stack_.size() - 1);
        members.emplace_back(std::move(key), nullptr);
        ParseValue(members.back().second);
      } else {
        auto& elements = ElementsAt(stack_.size() - 1);
        elements.emplace_back();
        ParseValue(elements.back());
      }
    }
    SkipSpace();
    if (pos_ < text_.size()) Fail("unexpected text after the end of the document");
    return root;
  }

 private:
  using Members = std::vector<std::pair<std::string, Json>>;

  // An open container: where its value goes, which bracket ends it, and how many members were
  // begun, which decides whether a comma is due.
  struct Frame {
    Json* value;
    bool object;
    size_t count = 0;
    std::unordered_set<std::string> keys;  // filled once an object grows large
  };

  // The members read so far of the open object or array at a nesting level. A member that is
  // itself a container is filled at the next level, so these never move while it is open.
  Members& MembersAt(size_t level) {
    // Growing the outer list moves the inner lists but not their buffers, so pointers that open
    // frames hold to elements of lower levels stay valid.
    if (members_.size() <= level) members_.resize(level + 1);
    return members_[level];
  }
  std::vector<Json>& ElementsAt(size_t level) {
    if (elements_.size() <= level) elements_.resize(level + 1);
    return elements_[level];
  }

  // Needs the frame still on the stack, since the stack's size gives the level. The value written
  // here lies in the parent's list one level down, or is the root.
  void Close(Frame& frame) {
    size_t level = stack_.size() - 1;
    if (frame.object) {
      Members& members = MembersAt(level);
      Json::object_t object;
      static_cast<Json::object_t::Container&>(object).reserve(members.size());
      // Appended directly: the keys are known to be unique, and a lookup per key would make a
      // large object quadratic.
      for (auto& member : members)
        static_cast<Json::object_t::Container&>(object).emplace_back(std::move(member.first),
                                                                     std::move(member.second));
      // Clearing keeps the capacity, so the next container at this level starts empty without
      // allocating again.
      members.clear();
      *frame.value = std::move(object);
    } else {
      std::vector<Json>& elements = ElementsAt(level);
      Json::array_t array(std::make_move_iterator(elements.begin()),
                          std::make_move_iterator(elements.end()));
      elements.clear();
      *frame.value = std::move(array);
    }
  }

  // Up to 15 earlier keys are compared one by one. With 16 present, the set is first filled from
  // the list; from then on each call adds its own key, so set and list stay in step.
  bool Duplicate(Frame& frame, const std::string& key) {
    static constexpr size_t kLinear = 16;
    const Members& members = MembersAt(stack_.size() - 1);
    if (members.size() < kLinear) {
      for (const auto& member : members)
        if (member.first == key) return true;
      return false;
    }
    if (frame.keys.empty())
      for (const auto& member : members) frame.keys.insert(member.first);
    return !frame.keys.insert(key).second;
  }

  // Yields '\0' at the end, so callers can compare without a bounds check. A real zero byte looks
  // the same; where the difference matters, pos_ is compared with the text's size.
  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  // The column counts bytes from 1: with pos_ 12 and lineStart_ 10 it is 3. A tab counts as one
  // column, a two-byte character as two. Callers choose the reported place by setting pos_ first.
  [[noreturn]] void Fail(const std::string& problem) const {
    throw ContentError(name_ + ":" + std::to_string(line_) + ":" +
                       std::to_string(pos_ - lineStart_ + 1) + ": not valid JSON: " + problem);
  }

  void Expect(char c, const char* problem) {
    if (Peek() != c) Fail(problem);
    pos_++;
  }

  // The one place where line breaks are counted. That suffices because a raw line break inside a
  // string is refused as a control character.
  void SkipSpace() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == ' ') {
        SkipSpaceRun();
        continue;
      }
      if (c == '\n') {
        line_++;
        lineStart_ = pos_ + 1;
      } else if (c != '\t' && c != '\r') {
        return;
      }
      pos_++;
    }
  }

  // The indentation of a formatted file is most of its bytes: runs of spaces are skipped eight
  // at a time.
  void SkipSpaceRun() {
    constexpr uint64_t kSpaces = 0x2020202020202020ull;
    if constexpr (std::endian::native == std::endian::little) {
      while (text_.size() - pos_ >= 8) {
        uint64_t word;
        std::memcpy(&word, text_.data() + pos_, 8);
        uint64_t other = word ^ kSpaces;  // a non-zero byte where the text is not a space
        if (other != 0) {
          // On a little-endian machine the first text byte is the lowest. After three spaces and a
          // quote, the lowest set bit lies in byte 3, at bit 24 to 31, and dividing by 8 gives 3
          // spaces to skip.
          pos_ += static_cast<size_t>(std::countr_zero(other)) / 8;
          return;
        }
        pos_ += 8;
      }
    }
    while (pos_ < text_.size() && text_[pos_] == ' ') pos_++;
  }

  // Scalars are read at once; a container is pushed and filled by Run's loop.
  void ParseValue(Json& out) {
    // Recorded before the value is read, so a container comes before its members. Locate depends
    // on exactly one entry per value in this order; keys get none.
    positions_.push_back({line_, static_cast<uint32_t>(pos_ - lineStart_ + 1)});
    char c = Peek();
    switch (c) {
      case '{':
      case '[': {
        // With kMaxDepth containers open, one more is refused.
        if (stack_.size() >= JsonDocument::kMaxDepth)
          Fail("nested deeper than " + std::to_string(JsonDocument::kMaxDepth) + " levels");
        pos_++;
        stack_.push_back(Frame{&out, c == '{', 0, {}});
        return;
      }
      case '"':
        out = ParseString();
        return;
      case 't':
        Word("true");
        out = true;
        return;
      case 'f':
        Word("false");
        out = false;
        return;
      case 'n':
        Word("null");
        out = nullptr;
        return;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) {
          ParseNumber(out);
          return;
        }
        Fail(pos_ >= text_.size() ? "the document ends where a value is due" : "expected a value");
    }
  }

  // Near the end substr gives a shorter piece, which cannot match. Letters after the word are left
  // for the caller: "trueish" passes here and fails on "ish".
  void Word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) Fail("expected a value");
    pos_ += word.size();
  }

  static bool Digit(char c) { return c >= '0' && c <= '9'; }

  void ParseNumber(Json& out) {
    size_t start = pos_;
    if (Peek() == '-') pos_++;
    // A leading zero stands alone: "012" is read as 0, and the "12" left over is then refused as
    // unexpected text.
    if (Peek() == '0') {
      pos_++;
    } else if (Digit(Peek())) {
      while (Digit(Peek())) pos_++;
    } else {
      Fail("expected a digit");
    }
    bool integer = true;
    if (Peek() == '.') {
      integer = false;
      pos_++;
      if (!Digit(Peek())) Fail("expected a digit after '.'");
      while (Digit(Peek())) pos_++;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      integer = false;
      pos_++;
      if (Peek() == '+' || Peek() == '-') pos_++;
      if (!Digit(Peek())) Fail("expected a digit in the exponent");
      while (Digit(Peek())) pos_++;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;
    // Negative whole numbers are stored as int64_t, others as uint64_t, so 18446744073709551615
    // stays exact while 18446744073709551616 falls through to a double.
    if (integer) {
      if (*first == '-') {
        int64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc()) {
          out = v;
          return;
        }
      } else {
        uint64_t v = 0;
        if (std::from_chars(first, last, v).ec == std::errc()) {
          out = v;
          return;
        }
      }
      // Too long for 64 bits: it is read as a decimal number, as other readers do.
    }
    double v = 0;
    auto result = FromChars(first, last, v);
    if (result.ec == std::errc::result_out_of_range) {
      // Either beyond a double's range (an error) or too small to tell from zero (fine).
      v = std::strtod(std::string(first, last).c_str(), nullptr);
      if (std::isinf(v)) {
        pos_ = start;
        Fail("a number beyond the range of a double");
      }
    } else if (result.ec != std::errc()) {
      pos_ = start;
      Fail("expected a number");
    }
    out = v;
  }

  unsigned Hex4() {
    if (pos_ + 4 > text_.size()) Fail("expected four hexadecimal digits after \\u");
    unsigned v = 0;
    for (int i = 0; i < 4; i++) {
      char c = text_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<unsigned>(c - 'A' + 10);
      else
        Fail("expected four hexadecimal digits after \\u");
    }
    return v;
  }

  // Takes a code point, not a surrogate half. For example 0xE9 takes two bytes: 0xC0 | 3 = 0xC3,
  // then 0x80 | 0x29 = 0xA9.
  static void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // The length of a well-formed UTF-8 sequence starting at pos_, or 0.
  size_t Utf8Length() const {
    // Reads past the end give 0, which is no continuation byte, so a sequence cut off by the end
    // of the text counts as malformed.
    auto at = [&](size_t i) -> unsigned char {
      return pos_ + i < text_.size() ? static_cast<unsigned char>(text_[pos_ + i]) : 0;
    };
    auto cont = [&](size_t i) { return (at(i) & 0xC0) == 0x80; };
    unsigned char c = at(0);
    // Leads 0xC0 and 0xC1 are left out because they could only begin overlong forms; they fall
    // through to 0, as does a stray continuation byte.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) return 0;
      if (c == 0xE0 && at(1) < 0xA0) return 0;  // overlong
      if (c == 0xED && at(1) > 0x9F) return 0;  // surrogate
      return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return 0;
      // A second byte below 0x90 would be overlong; after 0xF4, one above 0x8F would pass
      // U+10FFFF.
      if (c == 0xF0 && at(1) < 0x90) return 0;
      if (c == 0xF4 && at(1) > 0x8F) return 0;
      return 4;
    }
    return 0;
  }

  // Expects pos_ on the opening quote and leaves it after the closing one. Plain ASCII is copied
  // in whole runs; the loop stops only at a quote, a backslash, a control character or a
  // multi-byte sequence.
  std::string ParseString() {
    pos_++;  // the opening quote
    std::string out;
    while (true) {
      size_t run = pos_;
      while (pos_ < text_.size()) {
        auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        pos_++;
      }
      out.append(text_.data() + run, pos_ - run);
      if (pos_ >= text_.size()) Fail("a text without its closing quote");
      auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') {
        pos_++;
        return out;
      }
      if (c < 0x20) Fail("a control character inside a text (write it as an escape)");
      if (c >= 0x80) {
        size_t length = Utf8Length();
        if (length == 0) Fail("a text that is not valid UTF-8");
        out.append(text_.data() + pos_, length);
        pos_ += length;
        continue;
      }
      pos_++;  // the backslash
      char e = Peek();
      pos_++;
      switch (e) {
        case '"':
          out += '"';
          break;
        case '\\':
          out += '\\';
          break;
        case '/':
          out += '/';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          unsigned cp = Hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (text_.substr(pos_, 2) != "\\u") Fail("a lone surrogate in a \\u escape");
            pos_ += 2;
            unsigned low = Hex4();
            if (low < 0xDC00 || low > 0xDFFF) Fail("a lone surrogate in a \\u escape");
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail("a lone surrogate in a \\u escape");
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          // Steps back so that the column points at the character after the backslash.
          pos_--;
          Fail("an unknown escape in a text");
      }
    }
  }

  std::string_view text_;
  const std::string& name_;
  std::vector<JsonPosition>& positions_;
  std::vector<Frame> stack_;
  std::vector<Members> members_;
  std::vector<std::vector<Json>> elements_;
  size_t pos_ = 0;
  uint32_t line_ = 1;
  size_t lineStart_ = 0;
};

}  // namespace

JsonDocument JsonDocument::Parse(std::string_view text, std::string name) {
  JsonDocument doc;
  doc.name_ = std::move(name);
  // About one value per 16 bytes of a formatted content file.
  doc.positions_.reserve(text.size() / 16);
  // The name was moved into the document first because the parser refers to it there and not to
  // the parameter.
  Parser parser(text, doc.name_, doc.positions_);
  doc.root_ = parser.Run();
  return doc;
}

// Binary mode keeps the byte count equal to the size measured by seeking. An empty file is read
// without error and then refused by Parse at 1:1.
JsonDocument JsonDocument::ReadFile(const std::filesystem::path& file, std::string name) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ContentError(name + ": cannot be read");
  std::string text;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0 || !in) throw ContentError(name + ": cannot be read");
  text.resize(static_cast<size_t>(size));
  in.read(text.data(), size);
  if (in.gcount() != size) throw ContentError(name + ": cannot be read");
  return Parse(text, std::move(name));
}

std::string JsonDocument::PositionText(const Json* value) const {
  JsonPosition at = Locate(value);
  if (at.line == 0) return "";
  return ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

// Compares addresses, not contents: an equal copy is not found. The cost grows with the number of
// values before the match. In {"a":[1,2],"b":3} the walk passes the root, the list, 1 and 2, so
// the 3 has index 4 and is found at column 16.
JsonPosition JsonDocument::Locate(const Json* value) const {
  // Walks the values in document order, the order in which the reader recorded their starts.
  struct Step {
    Json::const_iterator next, end;
  };
  std::vector<Step> stack;
  size_t index = 0;
  auto found = [&]() { return index < positions_.size() ? positions_[index] : JsonPosition{}; };
  if (&root_ == value) return found();
  index++;
  if (root_.is_structured()) stack.push_back({root_.cbegin(), root_.cend()});
  while (!stack.empty()) {
    Step& step = stack.back();
    if (step.next == step.end) {
      stack.pop_back();
      continue;
    }
    const Json* child = &*step.next;
    // Advanced before the push below, which may move the stack and leave the reference dangling.
    ++step.next;
    if (child == value) return found();
    index++;
    if (child->is_structured()) stack.push_back({child->cbegin(), child->cend()});
  }
  return {};
}

std::string JsonDocument::Where(const Json* value) const {
  JsonPosition at = Locate(value);
  if (at.line == 0) return name_;
  return name_ + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

}  // namespace minihub
