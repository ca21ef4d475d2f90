/*
 * Turns a whole JSON text into a tree of Json values by recursive descent, with one byte of
 * lookahead. Parse makes a reader over the text, and value() picks a branch from the first
 * non-blank byte, calling itself for array items and field values. The helpers share one position,
 * which moves forward past what they accept. The first error leaves through an exception, so a
 * caller gets a complete tree or none.
 */
#pragma once
// A strict little JSON reader for checking dumps: any syntax error throws. Numbers keep their
// text so a test can read them back at the precision it wants.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/cp437.hpp"

namespace hk::test {

// kind tells which of the other members hold data; the rest keep their defaults. A default-made
// Json is null.
struct Json {
  enum Kind { Null, Bool, Number, String, Array, Object } kind = Null;
  bool boolean = false;
  std::string text;  // the number's text, or the string's UTF-8 bytes
  std::vector<Json> items;
  std::map<std::string, Json> fields;
  // Kept beside the map because the map sorts by name and loses the written order.
  std::vector<std::string> order;  // field names in the order written

  // Throws on a value that is not an object too, since its fields are empty.
  const Json& at(const std::string& name) const {
    auto it = fields.find(name);
    if (it == fields.end()) throw std::runtime_error("no field " + name);
    return it->second;
  }
  bool has(const std::string& name) const { return fields.count(name) != 0; }
};

class JsonReader {
 public:
  static Json Parse(std::string_view s) {
    JsonReader r(s);
    Json v = r.value();
    r.blanks();
    // Without this check, input such as "{} x" would pass on its valid start.
    if (r.pos_ != s.size()) r.fail("text after the value");
    return v;
  }

 private:
  explicit JsonReader(std::string_view s) : s_(s) {}

  [[noreturn]] void fail(const std::string& what) {
    throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(pos_));
  }
  void blanks() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
      ++pos_;
  }
  // Gives NUL at the end of the input, which matches no token, so callers need no bounds check of
  // their own.
  char peek() { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++pos_;
  }
  // Moves past w only on a full match, so a failed try leaves the position for the next one.
  bool word(std::string_view w) {
    if (s_.substr(pos_, w.size()) != w) return false;
    pos_ += w.size();
    return true;
  }

  Json value() {
    blanks();
    Json v;
    const char c = peek();
    if (c == '{') {
      v.kind = Json::Object;
      ++pos_;
      blanks();
      if (peek() == '}') {
        ++pos_;
        return v;
      }
      for (;;) {
        // After a comma a name must follow, so {"a":1,} fails at the closing brace.
        blanks();
        std::string name = string();
        blanks();
        expect(':');
        if (v.fields.count(name)) fail("duplicate field " + name);
        v.order.push_back(name);
        v.fields[name] = value();
        blanks();
        if (peek() == ',') {
          ++pos_;
          continue;
        }
        expect('}');
        return v;
      }
    }
    if (c == '[') {
      v.kind = Json::Array;
      ++pos_;
      blanks();
      if (peek() == ']') {
        ++pos_;
        return v;
      }
      for (;;) {
        v.items.push_back(value());
        blanks();
        if (peek() == ',') {
          ++pos_;
          continue;
        }
        expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = Json::String;
      v.text = string();
      return v;
    }
    if (word("true") || word("false")) {
      v.kind = Json::Bool;
      // Tells the two words apart by their last letters: "true" ends in "ue", "false" in "se".
      v.boolean = s_[pos_ - 1] == 'e' && s_[pos_ - 2] == 'u';
      return v;
    }
    if (word("null")) return v;
    // Whatever is left must be a number; empty input and stray characters end up here and fail as
    // "bad number".
    v.kind = Json::Number;
    v.text = number();
    return v;
  }

  std::string number() {
    const std::size_t start = pos_;
    auto digits = [&] {
      const std::size_t d = pos_;
      while (peek() >= '0' && peek() <= '9') ++pos_;
      return pos_ - d;
    };
    if (peek() == '-') ++pos_;
    // A leading zero stands alone: for 01 this returns "0", and the caller then fails on the 1.
    if (peek() == '0') {
      ++pos_;
    } else if (digits() == 0) {
      fail("bad number");
    }
    if (peek() == '.') {
      ++pos_;
      if (digits() == 0) fail("bad fraction");
    }
    if (peek() == 'e' || peek() == 'E') {
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (digits() == 0) fail("bad exponent");
    }
    return std::string(s_.substr(start, pos_ - start));
  }

  std::uint32_t hex4() {
    // Checked up front because the loop reads four bytes without looking at the end.
    if (pos_ + 4 > s_.size()) fail("short \\u escape");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s_[pos_++];
      v <<= 4;
      if (h >= '0' && h <= '9') {
        v |= h - '0';
      } else if (h >= 'a' && h <= 'f') {
        v |= h - 'a' + 10;
      } else if (h >= 'A' && h <= 'F') {
        v |= h - 'A' + 10;
      } else {
        fail("bad \\u escape");
      }
    }
    return v;
  }

  std::string string() {
    expect('"');
    std::string out;
    for (;;) {
      if (pos_ >= s_.size()) fail("unterminated string");
      const char c = s_[pos_++];
      if (c == '"') return out;
      // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and be
      // refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) fail("raw control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= s_.size()) fail("unterminated escape");
      const char e = s_[pos_++];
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
          std::uint32_t u = hex4();
          if (u >= 0xD800 && u <= 0xDBFF) {
            if (!word("\\u")) fail("lone surrogate");
            const std::uint32_t low = hex4();
            if (low < 0xDC00 || low > 0xDFFF) fail("bad surrogate pair");
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          } else if (u >= 0xDC00 && u <= 0xDFFF) {
            fail("lone surrogate");
          }
          AppendUtf8(out, static_cast<char32_t>(u));
          break;
        }
        default:
          fail("bad escape");
      }
    }
  }

  // Only a view, so the text must outlive the parse; the Json returned holds its own copies.
  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace hk::test
