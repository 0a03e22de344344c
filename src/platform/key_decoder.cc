#include "platform/key_decoder.h"

#include <array>
#include <optional>

#include "platform/cp437.h"

namespace vorn::platform {
namespace {

constexpr char kEsc = '\x1b';
// Longer sequences than this are nothing a keyboard sends; they are dropped, not held forever.
constexpr std::size_t kLongestSequence = 32;

// Cursor, editing and function keys, and the PC keys they give plain and with a modifier.
struct NamedKey {
  Key plain, shift, ctrl, alt;
};

constexpr Key noChar(std::uint8_t scanCode) {
  return {0, scanCode};
}

constexpr NamedKey functionKey(int number) {  // 1..12
  if (number <= 10) {
    const auto i = static_cast<std::uint8_t>(number - 1);
    return {noChar(scan::f1 + i), noChar(scan::shiftF1 + i), noChar(scan::ctrlF1 + i),
            noChar(scan::altF1 + i)};
  }
  return number == 11 ? NamedKey{noChar(scan::f11), noChar(scan::shiftF11), noChar(scan::ctrlF11),
                                 noChar(scan::altF11)}
                      : NamedKey{noChar(scan::f12), noChar(scan::shiftF12), noChar(scan::ctrlF12),
                                 noChar(scan::altF12)};
}

// The enhanced keyboard's codes for the cursor block with Ctrl and Alt.
constexpr NamedKey kUp{noChar(scan::up), noChar(scan::up), noChar(0x8D), noChar(0x98)};
constexpr NamedKey kDown{noChar(scan::down), noChar(scan::down), noChar(0x91), noChar(0xA0)};
constexpr NamedKey kRight{noChar(scan::right), noChar(scan::right), noChar(scan::ctrlRight),
                          noChar(0x9D)};
constexpr NamedKey kLeft{noChar(scan::left), noChar(scan::left), noChar(scan::ctrlLeft),
                         noChar(0x9B)};
constexpr NamedKey kHome{noChar(scan::home), noChar(scan::home), noChar(scan::ctrlHome),
                         noChar(0x97)};
constexpr NamedKey kEnd{noChar(scan::end), noChar(scan::end), noChar(scan::ctrlEnd), noChar(0x9F)};
constexpr NamedKey kInsert{noChar(scan::insert), noChar(scan::insert), noChar(0x92), noChar(0xA2)};
constexpr NamedKey kDelete{noChar(scan::del), noChar(scan::del), noChar(0x93), noChar(0xA3)};
constexpr NamedKey kPageUp{noChar(scan::pageUp), noChar(scan::pageUp), noChar(scan::ctrlPageUp),
                           noChar(0x99)};
constexpr NamedKey kPageDown{noChar(scan::pageDown), noChar(scan::pageDown),
                             noChar(scan::ctrlPageDown), noChar(0xA1)};
constexpr NamedKey kKeypad5{noChar(scan::keypad5), noChar(scan::keypad5), noChar(0x8F),
                            noChar(scan::keypad5)};
constexpr NamedKey kBackTab{noChar(scan::tab), noChar(scan::tab), noChar(0x94), noChar(0xA5)};
constexpr NamedKey kKeypadEnter{
    {13, scan::enter}, {13, scan::enter}, {10, scan::enter}, noChar(0xA6)};

struct FinalEntry {
  char final;
  NamedKey key;
};
struct NumberEntry {
  int number;
  NamedKey key;
};

// CSI [1;mod] final
constexpr FinalEntry kCsiFinals[] = {
    {'A', kUp},
    {'B', kDown},
    {'C', kRight},
    {'D', kLeft},
    {'H', kHome},
    {'F', kEnd},
    {'E', kKeypad5},
    {'P', functionKey(1)},
    {'Q', functionKey(2)},
    {'R', functionKey(3)},
    {'S', functionKey(4)},
    {'Z', kBackTab},
};
// CSI number [;mod] ~
constexpr NumberEntry kCsiTildes[] = {
    {1, kHome},
    {2, kInsert},
    {3, kDelete},
    {4, kEnd},
    {5, kPageUp},
    {6, kPageDown},
    {7, kHome},
    {8, kEnd},
    {11, functionKey(1)},
    {12, functionKey(2)},
    {13, functionKey(3)},
    {14, functionKey(4)},
    {15, functionKey(5)},
    {17, functionKey(6)},
    {18, functionKey(7)},
    {19, functionKey(8)},
    {20, functionKey(9)},
    {21, functionKey(10)},
    {23, functionKey(11)},
    {24, functionKey(12)},
};
// SS3 [mod] final
constexpr FinalEntry kSs3Finals[] = {
    {'A', kUp},
    {'B', kDown},
    {'C', kRight},
    {'D', kLeft},
    {'H', kHome},
    {'F', kEnd},
    {'E', kKeypad5},
    {'P', functionKey(1)},
    {'Q', functionKey(2)},
    {'R', functionKey(3)},
    {'S', functionKey(4)},
    {'M', kKeypadEnter},
};
// The Linux console's CSI [ final
constexpr FinalEntry kConsoleFinals[] = {
    {'A', functionKey(1)}, {'B', functionKey(2)}, {'C', functionKey(3)},
    {'D', functionKey(4)}, {'E', functionKey(5)},
};

// The PC key code of each printable ASCII character on a US keyboard.
struct ScanTable {
  std::array<std::uint8_t, 128> scan{};
  constexpr void row(const char* chars, std::uint8_t first) {
    for (std::uint8_t i = 0; chars[i] != 0; ++i)
      scan[static_cast<unsigned char>(chars[i])] = first + i;
  }
};
constexpr ScanTable makeScanTable() {
  ScanTable t;
  t.row("1234567890-=", 0x02);
  t.row("!@#$%^&*()_+", 0x02);
  t.row("qwertyuiop[]", 0x10);
  t.row("QWERTYUIOP{}", 0x10);
  t.row("asdfghjkl;'`", 0x1E);
  t.row("ASDFGHJKL:\"~", 0x1E);
  t.row("\\", 0x2B);
  t.row("|", 0x2B);
  t.row("zxcvbnm,./", 0x2C);
  t.row("ZXCVBNM<>?", 0x2C);
  t.row(" ", 0x39);
  return t;
}
constexpr ScanTable kScans = makeScanTable();

std::uint8_t scanOf(unsigned char c) {
  return c < 128 ? kScans.scan[c] : 0;
}

// One byte below 0x80 (other than ESC) as a key of its own.
Key singleByteKey(unsigned char b) {
  switch (b) {
    case 0x00:
      return noChar(scan::digit2);  // Ctrl-2, Ctrl-@, Ctrl-Space
    case 0x08:
    case 0x7F:
      return {8, scan::backspace};
    case 0x09:
      return {9, scan::tab};
    case 0x0D:
      return {13, scan::enter};
    case 0x1C:
      return {0x1C, 0x2B};  // Ctrl-backslash
    case 0x1D:
      return {0x1D, 0x1B};  // Ctrl-]
    case 0x1E:
      return {0x1E, 0x07};  // Ctrl-^
    case 0x1F:
      return {0x1F, 0x0C};  // Ctrl-_
    default:
      break;
  }
  if (b <= 26) return {b, scanOf(static_cast<unsigned char>('a' + b - 1))};
  return {b, scanOf(b)};
}

// ESC followed by one byte: Alt with that key; nullopt when the pair is no Alt key.
std::optional<Key> altKey(unsigned char b) {
  if (b >= '1' && b <= '9') return noChar(static_cast<std::uint8_t>(scan::alt1 + (b - '1')));
  if (b == '0') return noChar(scan::alt1 + 9);
  if (b == '-') return noChar(scan::altMinus);
  if (b == '=') return noChar(scan::altEquals);
  if (b == ' ') return Key{' ', 0x39};
  if (b > ' ' && b < 0x7F) return noChar(scanOf(b));
  if (b == 0x7F) return noChar(scan::backspace);
  if (b == 0x0D) return noChar(scan::enter);
  if (b == 0x09) return noChar(0xA5);
  return std::nullopt;
}

Key withModifier(const NamedKey& key, int modifier) {
  const int bits = modifier > 1 ? modifier - 1 : 0;  // xterm: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8
  if (bits & (2 | 8)) return key.alt;
  if (bits & 4) return key.ctrl;
  if (bits & 1) return key.shift;
  return key.plain;
}

template <typename Entry, typename Match>
const NamedKey* lookUp(const Entry& table, Match match) {
  for (const auto& entry : table)
    if (match(entry)) return &entry.key;
  return nullptr;
}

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
  std::vector<int> values{0};
  bool any = false;
  for (char c : bytes) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      values.back() = values.back() * 10 + (c - '0');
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
  if (!params) return dropStep(length);
  const auto param = [&](std::size_t i, int fallback) {
    return i < params->size() && (*params)[i] != 0 ? (*params)[i] : fallback;
  };
  if (final == 'R' && reportAwaited && params->size() == 2) {
    DecodedInput report{DecodedInput::Kind::cursorReport, {}, {param(0, 1), param(1, 1)}};
    return {length, report};
  }
  if (final == '~') {
    const int number = param(0, 0);
    const NamedKey* key =
        lookUp(kCsiTildes, [&](const NumberEntry& e) { return e.number == number; });
    return key ? keyStep(length, withModifier(*key, param(1, 1))) : dropStep(length);
  }
  const NamedKey* key = lookUp(kCsiFinals, [&](const FinalEntry& e) { return e.final == final; });
  if (!key || param(0, 1) != 1) return dropStep(length);
  return keyStep(length, withModifier(*key, param(1, 1)));
}

Step escapeStep(std::string_view held, bool timedOut, bool reportAwaited) {
  if (held.size() == 1) return timedOut ? keyStep(1, {27, scan::escape}) : Step{};
  const auto second = static_cast<unsigned char>(held[1]);
  if (second == '[' && held.size() >= 3 && held[2] == '[') {  // the Linux console's F1..F5
    if (held.size() == 3) return timedOut ? dropStep(3) : Step{};
    const char final = held[3];
    const NamedKey* key =
        lookUp(kConsoleFinals, [&](const FinalEntry& e) { return e.final == final; });
    return key ? keyStep(4, key->plain) : dropStep(4);
  }
  if (second == '[' || second == 'O') {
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
        const NamedKey* key = lookUp(kSs3Finals, [&](const FinalEntry& e) { return e.final == c; });
        return key ? keyStep(i + 1, withModifier(*key, modifier)) : dropStep(i + 1);
      }
      // Only parameter and intermediate bytes may stand between the introducer and the final.
      if (c < 0x20 || c > 0x3F || i >= kLongestSequence) return dropStep(i);
    }
    if (!timedOut) return {};
    if (held.size() == 2) return keyStep(2, *altKey(second));  // Alt-[ or Alt-O
    return dropStep(held.size());
  }
  if (const auto alt = altKey(second)) return keyStep(2, *alt);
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
    if ((c & 0xC0) != 0x80) return dropStep(i);
    point = (point << 6) | (c & 0x3F);
  }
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

void KeyDecoder::timeOut(std::vector<DecodedInput>& out) {
  decodeHeld(true, out);
}

void KeyDecoder::decodeHeld(bool timedOut, std::vector<DecodedInput>& out) {
  std::size_t at = 0;
  const std::string_view held = held_;
  while (at < held.size()) {
    const Step step = decodeOne(held.substr(at), timedOut, reportAwaited_);
    if (step.consumed == 0) break;
    at += step.consumed;
    if (!step.input) continue;
    if (step.input->kind == DecodedInput::Kind::cursorReport) reportAwaited_ = false;
    out.push_back(*step.input);
  }
  held_.erase(0, at);
}

}  // namespace vorn::platform
