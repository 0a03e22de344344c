// SPDX-License-Identifier: MIT
#include "platform/key_decoder.h"

#include <optional>

#include "platform/cp437.h"
#include "platform/key_table.h"

namespace vorn::platform {
namespace {

// Bytes from the terminal become keys and cursor reports here. feed and timeOut both run
// decodeHeld, which calls decodeOne on the front of held_ until the bytes are used up or an
// unfinished sequence is left. The first byte picks the path: ESC goes to escapeStep and, for
// finished CSI sequences, on to csiStep; other bytes below 0x80 go to singleByteKey, and the rest
// to utf8Step. Each path answers with a Step that says how many bytes to remove and which input,
// if any, they gave.
constexpr char kEsc = '\x1b';
// Longer sequences than this are nothing a keyboard sends; they are dropped, not held forever.
constexpr std::size_t kLongestSequence = 32;

// A nonzero count without input swallows the bytes silently. An input with count 0 would be lost,
// since decodeHeld stops before looking at it.
struct Step {
  std::size_t consumed = 0;  // 0: the sequence is not complete yet
  std::optional<DecodedInput> input;
};

Step keyStep(std::size_t consumed, Key key) {
  return {consumed, DecodedInput{DecodedInput::Kind::key, key, {}}};
}
Step dropStep(std::size_t consumed) {
  return {consumed, std::nullopt};
}

// Numeric parameters of a CSI sequence; nullopt for private or sub-parameter forms.
std::optional<std::vector<int>> parameters(std::string_view bytes) {
  // Starting with one 0 makes empty fields count: ";5" gives {0, 5}, and csiStep reads the 0 as
  // not given.
  std::vector<int> values{0};
  bool any = false;
  for (char c : bytes) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      values.back() = values.back() * 10 + (c - '0');
      // Checked after each digit, so the value multiplied next is at most 9999 and cannot
      // overflow.
      if (values.back() > 9999) return std::nullopt;
      any = true;
    } else {
      return std::nullopt;
    }
  }
  if (!any && values.size() == 1) values.clear();
  return values;
}

// `seq` starts with ESC [; `finalAt` indexes its final byte.
Step csiStep(std::string_view seq, std::size_t finalAt, bool reportAwaited) {
  const std::size_t length = finalAt + 1;
  const std::string_view body = seq.substr(2, finalAt - 2);
  const char final = seq[finalAt];
  const auto params = parameters(body);
  // The whole sequence is consumed even when unreadable, or its tail would come out as typed
  // characters.
  if (!params) return dropStep(length);
  const auto param = [&](std::size_t i, int fallback) {
    return i < params->size() && (*params)[i] != 0 ? (*params)[i] : fallback;
  };
  // This must precede the lookup of the final, where R is F3. Without exactly two parameters, R
  // stays F3 even while a report is awaited.
  if (final == 'R' && reportAwaited && params->size() == 2) {
    DecodedInput report{
        DecodedInput::Kind::cursorReport, {}, {Row(param(0, 1)), Column(param(1, 1))}};
    return {length, report};
  }
  if (final == '~') {
    const int number = param(0, 0);
    // ESC [ 3 ; 5 ~ finds Delete by 3, and modifier 5 picks its Ctrl code.
    const NamedKey* key = csiNumberKey(number);
    return key ? keyStep(length, withModifier(*key, param(1, 1))) : dropStep(length);
  }
  const NamedKey* key = csiFinalKey(final);
  if (!key || param(0, 1) != 1) return dropStep(length);
  return keyStep(length, withModifier(*key, param(1, 1)));
}

Step escapeStep(std::string_view held, bool timedOut, bool reportAwaited) {
  if (held.size() == 1) return timedOut ? keyStep(1, {27, scan::escape}) : Step{};
  const auto second = static_cast<unsigned char>(held[1]);
  // Tested before the general loop, which would take the second [ as the final byte and leave the
  // letter after it to be typed.
  if (second == '[' && held.size() >= 3 && held[2] == '[') {  // the Linux console's F1..F5
    if (held.size() == 3) return timedOut ? dropStep(3) : Step{};
    const char final = held[3];
    const NamedKey* key = consoleKey(final);
    return key ? keyStep(4, key->plain) : dropStep(4);
  }
  if (second == '[' || second == 'O') {
    // A byte that cannot belong here is not consumed: ESC [ 1 ESC drops three bytes, and decoding
    // starts again at the second ESC.
    for (std::size_t i = 2; i < held.size(); ++i) {
      const auto c = static_cast<unsigned char>(held[i]);
      if (c >= 0x40 && c <= 0x7E) {
        if (second == '[') return csiStep(held.substr(0, i + 1), i, reportAwaited);
        const std::string_view digits = held.substr(2, i - 2);
        int modifier = 1;
        for (char d : digits) {
          if (d < '0' || d > '9') return dropStep(i + 1);
          modifier = d - '0';
        }
        const NamedKey* key = ss3Key(static_cast<char>(c));
        return key ? keyStep(i + 1, withModifier(*key, modifier)) : dropStep(i + 1);
      }
      // Only parameter and intermediate bytes may stand between the introducer and the final.
      if (c < 0x20 || c > 0x3F || i >= kLongestSequence) return dropStep(i);
    }
    if (!timedOut) return {};
    // The dereference needs no check, because altKey has a value for both introducers.
    if (held.size() == 2) return keyStep(2, *altKey(second));  // Alt-[ or Alt-O
    return dropStep(held.size());
  }
  if (const auto alt = altKey(second)) return keyStep(2, *alt);
  // Just the ESC is consumed, so ESC ESC [ A gives Esc and then Up.
  return keyStep(1, {27, scan::escape});  // ESC before ESC or before a byte that is no Alt key
}

Step utf8Step(std::string_view held, bool timedOut) {
  const auto lead = static_cast<unsigned char>(held[0]);
  std::size_t length = 0;
  char32_t point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, point = lead & 0x07;
  } else {
    return dropStep(1);  // a stray continuation byte or no UTF-8 lead at all
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= held.size()) return timedOut ? dropStep(held.size()) : Step{};
    const auto c = static_cast<unsigned char>(held[i]);
    // The odd byte is kept as the start of the next input: E2 41 drops E2 and still gives A.
    if ((c & 0xC0) != 0x80) return dropStep(i);
    point = (point << 6) | (c & 0x3F);
  }
  // Rejects overlong forms: E0 80 80 yields 0, below the 0x800 that three bytes must reach.
  const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
  if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
    return dropStep(length);
  const auto code = cp437::codeOf(point);
  return code ? keyStep(length, {*code, 0}) : dropStep(length);
}

Step decodeOne(std::string_view held, bool timedOut, bool reportAwaited) {
  const auto first = static_cast<unsigned char>(held[0]);
  if (first == kEsc) return escapeStep(held, timedOut, reportAwaited);
  if (first < 0x80) return keyStep(1, singleByteKey(first));
  return utf8Step(held, timedOut);
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<DecodedInput>& out) {
  held_.append(bytes);
  decodeHeld(false, out);
}

// With the flag set, no path returns count 0, so nothing is held afterwards.
void KeyDecoder::timeOut(std::vector<DecodedInput>& out) {
  decodeHeld(true, out);
}

void KeyDecoder::decodeHeld(bool timedOut, std::vector<DecodedInput>& out) {
  std::size_t at = 0;
  // The view stays valid because held_ is not changed until the loop is over.
  const std::string_view held = held_;
  while (at < held.size()) {
    const Step step = decodeOne(held.substr(at), timedOut, reportAwaited_);
    if (step.consumed == 0) break;
    at += step.consumed;
    if (!step.input) continue;
    // Cleared inside the loop, so a second such sequence in the same bytes is already read as a
    // key.
    if (step.input->kind == DecodedInput::Kind::cursorReport) reportAwaited_ = false;
    out.push_back(*step.input);
  }
  held_.erase(0, at);
}

}  // namespace vorn::platform
