// SPDX-License-Identifier: MIT
#include "base/text.h"

#include "base/run_error.h"

namespace vorn {

// Makes and takes apart byte texts; input out of range is refused through raise with the caller's
// place, before the work starts.
Text joinText(const Text& left, const Text& right, Place at) {
  if (left.size() + right.size() > kMaxTextLength) raise(ErrorCode::illegalFunctionCall, at);
  Text joined;
  joined.reserve(left.size() + right.size());
  joined.append(left).append(right);
  return joined;
}

Text upperCase(std::string_view text) {
  Text upper(text);
  for (char& byte : upper) byte = upperCaseByte(byte);
  return upper;
}

Text leftPart(const Text& text, long count, Place at) {
  if (count < 0) raise(ErrorCode::illegalFunctionCall, at);
  // The sign check must come first: the cast would turn -1 into a huge count and return the whole
  // text.
  return text.substr(0, static_cast<std::size_t>(count));
}

int charCode(const Text& text, Place at) {
  if (text.empty()) raise(ErrorCode::illegalFunctionCall, at);
  // Without this cast, byte 0x82 would give -126 instead of 130 where char is signed.
  return static_cast<unsigned char>(text.front());
}

Text charOf(int code, Place at) {
  if (code < 0 || code > 255) raise(ErrorCode::illegalFunctionCall, at);
  return Text(1, static_cast<char>(code));
}

}  // namespace vorn
