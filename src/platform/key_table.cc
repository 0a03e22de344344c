// SPDX-License-Identifier: MIT
#include "platform/key_table.h"

#include <array>

namespace vorn::platform {
namespace {

// The fixed tables that turn terminal key codes into PC keys, with the lookups over them. A
// sequence's final byte or number finds a NamedKey, and withModifier then picks one of its four
// keys. Single bytes and Alt pairs have no NamedKey; singleByteKey and altKey work them out from
// the byte, mostly through the scan table kScans. The lookups return pointers into constant tables
// that last for the whole run, so callers need not copy or free them, and null means that no entry
// matched.
constexpr Key noChar(std::uint8_t scanCode) {
  return {0, scanCode};
}

// The codes of F1 to F10 run in sequence within each modifier, so F5 adds 4 to each base: 0x3F
// plain, 0x58 with Shift, 0x62 with Ctrl, 0x6C with Alt. F11 and F12 lie outside those runs. The
// range is not checked: a number above 11 gives F12.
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
// Shift repeats the plain code throughout the cursor block, so callers cannot tell Shift-Down from
// Down.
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
// Alt repeats the plain code here too, unlike the cursor keys.
constexpr NamedKey kKeypad5{noChar(scan::keypad5), noChar(scan::keypad5), noChar(0x8F),
                            noChar(scan::keypad5)};
// The plain slot already holds Shift-Tab, since CSI Z without a modifier means that key. An
// ordinary Tab arrives as byte 9 and goes through singleByteKey.
constexpr NamedKey kBackTab{noChar(scan::tab), noChar(scan::tab), noChar(0x94), noChar(0xA5)};
// Unlike the other named keys, this one carries characters: 13, or 10 with Ctrl.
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

// The finals that CSI [1;mod] and SS3 [mod] share.
constexpr FinalEntry kCursorFinals[] = {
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
};
// Finals of one form only.
constexpr FinalEntry kCsiOnlyFinals[] = {{'Z', kBackTab}};
// CSI M finds no entry, so csiStep drops it.
constexpr FinalEntry kSs3OnlyFinals[] = {{'M', kKeypadEnter}};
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
// The Linux console's CSI [ final
constexpr FinalEntry kConsoleFinals[] = {
    {'A', functionKey(1)}, {'B', functionKey(2)}, {'C', functionKey(3)},
    {'D', functionKey(4)}, {'E', functionKey(5)},
};

// The PC key code of each printable ASCII character on a US keyboard.
struct ScanTable {
  // Characters that no row sets keep code 0.
  std::array<std::uint8_t, 128> scan{};
  // Gives neighbouring keys consecutive codes, so the order of the characters matters: the
  // backquote, twelfth in its row, gets 0x1E + 11 = 0x29. Characters must be below 128 to fit the
  // array.
  constexpr void row(const char* chars, std::uint8_t first) {
    for (std::uint8_t i = 0; chars[i] != 0; ++i)
      scan[static_cast<unsigned char>(chars[i])] = first + i;
  }
};
// Shifted and unshifted rows must line up key by key, as both characters of a key share its code.
// Together the rows cover all 95 printable ASCII characters; with one left out, altKey would
// return the all-zero key for it, which means Ctrl-Break.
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

// Scans in order and returns the first match. The pointer leads into the table itself, so a
// temporary table must not be passed.
template <typename Entry, typename Match>
const NamedKey* lookUp(const Entry& table, Match match) {
  for (const auto& entry : table)
    if (match(entry)) return &entry.key;
  return nullptr;
}

}  // namespace

// One byte below 0x80 (other than ESC) as a key of its own.
Key singleByteKey(unsigned char b) {
  // Backspace, Tab and Enter share their bytes with Ctrl-H, Ctrl-I and Ctrl-M. They are picked out
  // here, before the control letter rule below would give them the letters' codes.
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
  // Control bytes 1 to 26 map back to their letter: 3 becomes c, so Ctrl-C is character 3 with
  // code 0x2E.
  if (b <= 26) return {b, scanOf(static_cast<unsigned char>('a' + b - 1))};
  // Printable characters from here on. ESC would get code 0, but decodeOne sends it to escapeStep
  // first.
  return {b, scanOf(b)};
}

// ESC followed by one byte: Alt with that key; nullopt when the pair is no Alt key.
std::optional<Key> altKey(unsigned char b) {
  if (b >= '1' && b <= '9') return noChar(static_cast<std::uint8_t>(scan::alt1 + (b - '1')));
  // On the keyboard 0 follows 9, so its code is 0x81, not the one before Alt-1.
  if (b == '0') return noChar(scan::alt1 + 9);
  if (b == '-') return noChar(scan::altMinus);
  if (b == '=') return noChar(scan::altEquals);
  if (b == ' ') return Key{' ', 0x39};
  // The digits, minus and equals must be handled before this test, which would give them their
  // plain codes. Upper and lower case give the same result: Alt-a and Alt-A are both 0x1E.
  if (b > ' ' && b < 0x7F) return noChar(scanOf(b));
  if (b == 0x7F) return noChar(scan::backspace);
  if (b == 0x0D) return noChar(scan::enter);
  if (b == 0x09) return noChar(0xA5);
  return std::nullopt;
}

Key withModifier(const NamedKey& key, int modifier) {
  // Modifier 6 leaves bits 5, Shift and Ctrl, and gives the Ctrl key. A modifier of 0 or 1 means
  // none.
  const int bits = modifier > 1 ? modifier - 1 : 0;  // xterm: 1 + Shift 1, Alt 2, Ctrl 4, Meta 8
  if (bits & (2 | 8)) return key.alt;
  if (bits & 4) return key.ctrl;
  if (bits & 1) return key.shift;
  return key.plain;
}

namespace {
// The shared finals are searched first, so an entry in ownFinals with the same letter would have
// no effect.
const NamedKey* finalKey(const auto& ownFinals, char final) {
  const auto matches = [&](const FinalEntry& e) { return e.final == final; };
  const NamedKey* key = lookUp(kCursorFinals, matches);
  return key != nullptr ? key : lookUp(ownFinals, matches);
}
}  // namespace

const NamedKey* csiFinalKey(char final) {
  return finalKey(kCsiOnlyFinals, final);
}
const NamedKey* csiNumberKey(int number) {
  return lookUp(kCsiTildes, [&](const NumberEntry& e) { return e.number == number; });
}
const NamedKey* ss3Key(char final) {
  return finalKey(kSs3OnlyFinals, final);
}
// Kept apart from the shared finals because the letters clash: A is F1 here but Up there.
const NamedKey* consoleKey(char final) {
  return lookUp(kConsoleFinals, [&](const FinalEntry& e) { return e.final == final; });
}

}  // namespace vorn::platform
