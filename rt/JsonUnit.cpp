#include "rt/JsonUnit.h"

#include <string_view>

namespace {

// Whether no array or object of text lies deeper than limit. A scan over the raw text that
// skips strings; for text that is not JSON its answer does not matter, the parse refuses it.
bool NestingWithin(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character cannot end the string
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

json_detail::Json TJsonUnit::Parse(const std::string& text) {
  if (!NestingWithin(text, MaxDepth))
    throw TJsonError("Error Message JsonToObject: nested deeper than " + std::to_string(MaxDepth) +
                     " levels");
  json_detail::Json j = json_detail::Json::parse(text, nullptr, false);
  if (j.is_discarded()) throw TJsonError("Error Message JsonToObject: invalid JSON");
  return j;
}

namespace json_detail {

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && b[i] == '\0';
}

void Mismatch(const char* name) {
  throw TJsonError(std::string("Error Message JsonToObject: member ") + name +
                   " has a value of the wrong type");
}

}  // namespace json_detail
