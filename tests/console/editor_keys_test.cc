// SPDX-License-Identifier: MIT
#include "console/editor_keys.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using platform::Key;
namespace scan = platform::scan;

// Checks how a key press becomes an editing action. The table pairs keys, each a character code
// and a scan code, with the action editActionOf must give for them, and one test walks it as
// console input. Further tests take input that is redirected, where bytes come without scan codes,
// and sort the actions into those that end insert mode and those that keep it.
struct KeyCase {
  const char* name;
  Key key;
  EditAction action;
};

// A key without a character: the code is 0 and the scan code alone tells which key it is.
constexpr Key extended(std::uint8_t code) {
  return {0, code};
}

// Some rows differ in one half of the key only. Scan code enter is accept with character 13,
// lineFeed with 10 and ignore with 0; Tab with character 0 is Shift-Tab and refused. Character 8
// is backspace under two scan codes, while 127 with the scan code of Backspace is typed as a
// character. Codes 0 and 0 together are Ctrl-Break, yet a character such as 130 with scan code 0
// is typed. The function keys F1 to F10 have consecutive codes, so ctrlF1 + 4 is Ctrl-F5 and altF1
// + 9 is Alt-F10.
const KeyCase keyCases[] = {
    {"Enter", {13, scan::enter}, EditAction::accept},
    {"keypad Enter", {13, 0xE0}, EditAction::accept},
    {"Ctrl-M", {13, 0x32}, EditAction::accept},
    {"Esc", {27, scan::escape}, EditAction::erase},
    {"Ctrl-U", {21, 0x16}, EditAction::erase},
    {"Backspace", {8, scan::backspace}, EditAction::backspace},
    {"Ctrl-H", {8, 0x23}, EditAction::backspace},
    {"Del", extended(scan::del), EditAction::deleteChar},
    {"Left", extended(scan::left), EditAction::left},
    {"Ctrl-]", {29, 0x1B}, EditAction::left},
    {"Right", extended(scan::right), EditAction::right},
    {"Ctrl-backslash", {28, 0x2B}, EditAction::right},
    {"Ctrl-Left", extended(scan::ctrlLeft), EditAction::wordLeft},
    {"Ctrl-B", {2, 0x30}, EditAction::wordLeft},
    {"Ctrl-Right", extended(scan::ctrlRight), EditAction::wordRight},
    {"Ctrl-F", {6, 0x21}, EditAction::wordRight},
    {"Home", extended(scan::home), EditAction::home},
    {"Ctrl-K", {11, 0x25}, EditAction::home},
    {"End", extended(scan::end), EditAction::end},
    {"Ctrl-N", {14, 0x31}, EditAction::end},
    {"Ctrl-End", extended(scan::ctrlEnd), EditAction::cutToEnd},
    {"Ctrl-E", {5, 0x12}, EditAction::cutToEnd},
    {"Tab", {9, scan::tab}, EditAction::tab},
    {"Ins", extended(scan::insert), EditAction::toggleInsert},
    {"Ctrl-R", {18, 0x13}, EditAction::toggleInsert},
    {"Ctrl-T", {20, 0x14}, EditAction::toggleKeyLine},
    {"Ctrl-C", {3, 0x2E}, EditAction::breakLine},
    {"Ctrl-Break", {0, 0}, EditAction::breakLine},
    {"Ctrl-J", {10, 0x24}, EditAction::lineFeed},
    {"Ctrl-Enter", {10, scan::enter}, EditAction::lineFeed},
    {"Up", extended(scan::up), EditAction::refuse},
    {"Down", extended(scan::down), EditAction::refuse},
    {"Ctrl-^", {30, 0x07}, EditAction::refuse},
    {"Ctrl-_", {31, 0x0C}, EditAction::refuse},
    {"Ctrl-G", {7, 0x22}, EditAction::refuse},
    {"Ctrl-L", {12, 0x26}, EditAction::refuse},
    {"Ctrl-Home", extended(scan::ctrlHome), EditAction::refuse},
    {"Ctrl-PgDn", extended(scan::ctrlPageDown), EditAction::refuse},
    {"PgUp", extended(scan::pageUp), EditAction::refuse},
    {"PgDn", extended(scan::pageDown), EditAction::refuse},
    {"Ctrl-PgUp", extended(scan::ctrlPageUp), EditAction::refuse},
    {"Shift-Tab", extended(scan::tab), EditAction::refuse},
    {"Ctrl-2", extended(scan::digit2), EditAction::refuse},
    {"Ctrl-PrtSc", extended(scan::ctrlPrintScreen), EditAction::refuse},
    {"Alt-Q", extended(0x10), EditAction::refuse},
    {"Alt-P", extended(0x19), EditAction::refuse},
    {"Alt-A", extended(0x1E), EditAction::refuse},
    {"Alt-L", extended(0x26), EditAction::refuse},
    {"Alt-Z", extended(0x2C), EditAction::refuse},
    {"Alt-M", extended(0x32), EditAction::refuse},
    {"Alt-1", extended(scan::alt1), EditAction::refuse},
    {"Alt-0", extended(0x81), EditAction::refuse},
    {"Alt--", extended(scan::altMinus), EditAction::refuse},
    {"Alt-=", extended(scan::altEquals), EditAction::refuse},
    {"Shift-F1", extended(scan::shiftF1), EditAction::refuse},
    {"Ctrl-F5", extended(scan::ctrlF1 + 4), EditAction::refuse},
    {"Alt-F10", extended(scan::altF1 + 9), EditAction::refuse},
    {"Shift-F11", extended(scan::shiftF11), EditAction::refuse},
    {"Alt-F12", extended(scan::altF12), EditAction::refuse},
    {"F1", extended(scan::f1), EditAction::nothing},
    {"F10", extended(scan::f10), EditAction::nothing},
    {"F11", extended(scan::f11), EditAction::nothing},
    {"F12", extended(scan::f12), EditAction::nothing},
    {"keypad 5", extended(scan::keypad5), EditAction::ignore},
    {"Alt-Enter", extended(scan::enter), EditAction::ignore},
    {"space", {' ', 0x39}, EditAction::type},
    {"letter", {'a', 0x1E}, EditAction::type},
    {"Ctrl-Backspace", {127, scan::backspace}, EditAction::type},
    {"Alt-keypad 130", {130, 0}, EditAction::type},
    {"Alt-keypad 255", {255, 0}, EditAction::type},
    {"Ctrl-A", {1, 0x1E}, EditAction::type},
    {"Ctrl-D", {4, 0x20}, EditAction::type},
    {"Ctrl-O", {15, 0x18}, EditAction::type},
    {"Ctrl-P", {16, 0x19}, EditAction::type},
    {"Ctrl-Q", {17, 0x10}, EditAction::type},
    {"Ctrl-S", {19, 0x1F}, EditAction::type},
    {"Ctrl-V", {22, 0x2F}, EditAction::type},
    {"Ctrl-Z", {26, 0x2C}, EditAction::type},
};

TEST(EditorKeysTest, EachKeyHasTheActionOfItsRow) {
  for (const KeyCase& c : keyCases) {
    // The second argument says whether input is redirected; false makes the scan code count as
    // well.
    EXPECT_EQ(editActionOf(c.key, false), c.action) << c.name;
  }
}

// With redirected input the scan code is 0 for all bytes, so it can tell nothing. The flag matters
// most for the pair 0 and 0: a break from the console, an ignored byte from a file.
TEST(EditorKeysTest, ARedirectedByteIsKnownByItsCodeAlone) {
  EXPECT_EQ(editActionOf({13, 0}, true), EditAction::accept);
  EXPECT_EQ(editActionOf({10, 0}, true), EditAction::lineFeed);
  EXPECT_EQ(editActionOf({3, 0}, true), EditAction::breakLine);
  EXPECT_EQ(editActionOf({'x', 0}, true), EditAction::type);
  // A NUL byte is not Ctrl-Break.
  EXPECT_EQ(editActionOf({0, 0}, true), EditAction::ignore);
}

TEST(EditorKeysTest, OnlyEnterEscTheMovesCtrlEndCtrlCAndCtrlJEndInsertMode) {
  // Together the two lists hold each action of the key table exactly once, 11 here and 9 below. An
  // action added to the editor needs a place in one of them, or its effect on insert mode goes
  // unchecked.
  const EditAction ending[] = {EditAction::accept,    EditAction::erase,    EditAction::left,
                               EditAction::right,     EditAction::wordLeft, EditAction::wordRight,
                               EditAction::home,      EditAction::end,      EditAction::cutToEnd,
                               EditAction::breakLine, EditAction::lineFeed};
  // Refused and ignored keys are in this list, so a key that does nothing to the line does not end
  // insert mode. Neither does typing, without which only one character could be inserted at a
  // time.
  const EditAction keeping[] = {
      EditAction::backspace,    EditAction::deleteChar,    EditAction::tab,
      EditAction::toggleInsert, EditAction::toggleKeyLine, EditAction::refuse,
      EditAction::nothing,      EditAction::ignore,        EditAction::type};
  // The action is printed as a number, its position in the enumeration, because the enumeration
  // may have no output operator.
  for (EditAction a : ending) EXPECT_TRUE(endsInsertMode(a)) << static_cast<int>(a);
  for (EditAction a : keeping) EXPECT_FALSE(endsInsertMode(a)) << static_cast<int>(a);
}

}  // namespace
}  // namespace vorn
