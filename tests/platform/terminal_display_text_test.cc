// SPDX-License-Identifier: MIT
// The terminal display's pieces of texts read in another character set than code page 437.
#include <gtest/gtest.h>

#include <string>

#include "platform/posix/charset_list.h"
#include "platform/terminal_display.h"
#include "support/fake_terminal.h"
#include "support/utf8_characters.h"
#include "support/vt_screen.h"

namespace vorn::platform {
namespace {

using test::FakeTerminal;
using test::VtScreen;

// Checks how TerminalDisplay shows texts read in various character sets. A text is read through a
// CharsetList, and put() places its bytes one per cell together with that reading, from which the
// display works out the letters. After present(), the tests compare the letters on a VtScreen with
// the codes kept in the cells. These can stand in different columns, since a letter may take
// several bytes but fewer columns.
TextReading readAs(std::string_view setting, std::string_view text) {
  std::string refused;
  return CharsetList::fromSetting(setting, refused)->read(text);
}

class TerminalTextTest : public ::testing::Test {
 protected:
  TerminalTextTest() {
    terminal.answerCursorQueries(1, 1);
    vt.feed("\x1b[1;1H");
    // Takes the bytes of the display's construction, so later comparisons start with an empty
    // record.
    sent();
  }
  // The text placed from `column` on as the screen places it: in pieces of what fits a row.
  void put(int row, int column, std::string_view text, const TextReading& reading) {
    std::size_t from = 0;
    while (from < text.size()) {
      // From column 65 of 80 there is room for 80 - 65 + 1 = 16 bytes; substr shortens the last
      // piece by itself.
      const auto room = static_cast<std::size_t>(display.width() - column + 1);
      const std::string_view piece = text.substr(from, room);
      // The last argument is where the piece starts in the whole text, so the reading can match
      // letters split between two rows.
      display.putTextCells(Row(row), Column(column), codesOf(piece), kNormalAttribute, reading,
                           from);
      from += piece.size();
      ++row;
      column = 1;
    }
  }
  std::string shownAfterWait() {
    display.present();
    return sent();
  }
  std::string sent() {
    std::string bytes = terminal.takeWritten();
    vt.feed(bytes);
    return bytes;
  }
  // Reads the display's own cells, not vt, so it gives the stored bytes whatever letters are
  // shown.
  std::string codes(int row, int column, int length) const {
    std::string text;
    for (int c = column; c < column + length; ++c)
      text += static_cast<char>(display.cell(Row(row), Column(c)).code);
    return text;
  }

  FakeTerminal terminal;
  TerminalKeys keys{terminal};
  VtScreen vt;
  test::Utf8Characters characters;
  // Declared after the objects it is given, so it is built after them and destroyed before them.
  TerminalDisplay display{terminal, keys, &characters};
};

TEST_F(TerminalTextTest, AUtf8TextShowsItsLettersAndTheCellsKeepItsBytes) {
  const std::string title = "Titulo: Bolet\xC3\xADn n\xC3\xBAmero 5, a\xC3\xB1o 2026";
  display.putCells(Row(12), Column(1), codesOf("Titulo: "), kNormalAttribute);
  // The reading covers the text from its ninth byte, so offsets passed to the display count from
  // there, not from the start of the title.
  put(12, 9, title.substr(8), readAs("UTF-8", title.substr(8)));
  display.putCells(Row(14), Column(1), codesOf("Extraigo ?"), kNormalAttribute);
  shownAfterWait();
  EXPECT_EQ(vt.row(12), "Titulo: Boletín número 5, año 2026");
  EXPECT_EQ(vt.row(14), "Extraigo ?");
  // The title has 37 bytes but 34 letters: three cells at its end look blank and still hold their
  // bytes.
  EXPECT_EQ(codes(12, 9, static_cast<int>(title.size()) - 8), title.substr(8));
  EXPECT_TRUE(vt.strays().empty());
}

TEST_F(TerminalTextTest, ACodePageTextShowsThatCodePagesLetters) {
  const std::string latin1 = "Bolet\xEDn n\xFAmero 5, a\xF1o";
  // 0xED must be followed by continuation bytes in UTF-8 and here is followed by "n", so the
  // reading falls to the second set in the list.
  put(3, 1, latin1, readAs("UTF-8,ISO-8859-1", latin1));
  const std::string cp1252 = "\x80 5 \x93ok\x94";
  put(4, 1, cp1252, readAs("UTF-8,CP1252", cp1252));
  shownAfterWait();
  EXPECT_EQ(vt.row(3), "Boletín número 5, año");
  EXPECT_EQ(vt.row(4), "€ 5 “ok”");
}

TEST_F(TerminalTextTest, WideLettersTakeTwoColumnsAndAccentsJoinTheirLetter) {
  const std::string text = "\xE4\xB8\xAD\xE6\x96\x87 n\xCC\x83!";  // 中文 ñ!
  put(2, 1, text, readAs("UTF-8", text));
  shownAfterWait();
  EXPECT_EQ(vt.row(2), "中文 n\u0303!");
  // The text has 3 + 3 + 1 + 1 + 2 + 1 = 11 bytes, so the code of "!" is in column 11, while the
  // mark itself is shown in column 7.
  EXPECT_EQ(display.cell(Row(2), Column(11)).code, '!');
}

TEST_F(TerminalTextTest, ATextPastItsRowShowsALetterCutByTheRowEndOnItsFirstRow) {
  // 79 letters, then "ñ" split by the row end, then "ab" from the next row's first column.
  const std::string text = std::string(79, 'x') +
                           "\xC3\xB1"
                           "ab";
  put(5, 1, text, readAs("UTF-8", text));
  shownAfterWait();
  EXPECT_EQ(vt.row(5), std::string(79, 'x') + "ñ");
  EXPECT_EQ(vt.row(6), "ab");
  // The second byte of "ñ" is stored here although the letter shows on row 5. It takes no column,
  // so "ab", stored in columns 2 and 3, shows from column 1.
  EXPECT_EQ(display.cell(Row(6), Column(1)).code, 0xB1);
}

TEST_F(TerminalTextTest, AWideLetterWithoutRoomLeftOnItsRowIsNotDrawn) {
  const std::string text = std::string(79, 'x') +
                           "\xE4\xB8\xAD"
                           "a";
  put(5, 1, text, readAs("UTF-8", text));
  shownAfterWait();
  // The letter would begin in column 80 and needs two columns. Its other two bytes are stored on
  // row 6 but show nothing, so "a" comes first there.
  EXPECT_EQ(vt.row(5), std::string(79, 'x'));
  EXPECT_EQ(vt.row(6), "a");
}

TEST_F(TerminalTextTest, ControlCodesInATextShowAsTheirGlyphsAndAreNeverSent) {
  const std::string text = "\x1B[2J\xC3\xB1";
  put(1, 1, text, readAs("UTF-8", text));
  shownAfterWait();
  EXPECT_EQ(vt.row(1), "←[2Jñ");
  EXPECT_TRUE(vt.strays().empty());
}

TEST_F(TerminalTextTest, ATextEndingAtTheRowEndShowsAllItsLetters) {
  // The cells at the row end hold the codes of spaces and show the letters before them.
  const std::string text = "\xC3\xA9\xC3\xA9  b   c    d";
  put(1, 65, text, readAs("UTF-8", text));
  shownAfterWait();
  EXPECT_EQ(vt.row(1), std::string(64, ' ') + "éé  b   c    d");
  // The sixteen bytes show as fourteen letters, so "d" is visible in column 78 while its code is
  // in column 80. A space code therefore does not mean that the column is blank.
  EXPECT_EQ(display.cell(Row(1), Column(78)).code, ' ');
}

TEST_F(TerminalTextTest, NothingIsSentAgainForTheSameTextInTheSamePlace) {
  const std::string text = "a\xC3\xB1o \xE4\xB8\xAD";
  put(1, 1, text, readAs("UTF-8", text));
  shownAfterWait();
  put(1, 1, text, readAs("UTF-8", text));
  // The second put() stores equal codes and letters, so present() finds no difference.
  EXPECT_EQ(shownAfterWait(), "");
}

TEST_F(TerminalTextTest, OverwritingHalfAWideLetterBlanksTheOtherHalf) {
  const std::string text = "\xE4\xB8\xAD\xE6\x96\x87";
  put(1, 1, text, readAs("UTF-8", text));
  shownAfterWait();
  // The two letters cover columns 1-2 and 3-4. Writing "x" destroys the first, leaving column 1
  // blank; "y" destroys the second, leaving column 4 blank.
  display.putCells(Row(1), Column(2), codesOf("x"), kNormalAttribute);
  display.putCells(Row(1), Column(3), codesOf("y"), kNormalAttribute);
  shownAfterWait();
  EXPECT_EQ(vt.row(1), " xy");
  EXPECT_TRUE(vt.strays().empty());
}

TEST_F(TerminalTextTest, AScrolledTextKeepsItsLetters) {
  const std::string text = "a\xC3\xB1o";
  put(3, 1, text, readAs("UTF-8", text));
  shownAfterWait();
  display.scrollUp(Row(1), Row(24), kNormalAttribute);
  shownAfterWait();
  EXPECT_EQ(vt.row(2), "año");
}

TEST_F(TerminalTextTest, ATextTakenAsCodePage437ShowsItsGlyphs) {
  const std::string text = "Canci\xA2n \xC9\xCD\xBB";
  put(1, 1, text, readAs("UTF-8,CP437", text));
  const std::string utf8 = "a\xC3\xB1o";
  // These bytes are valid UTF-8, but the setting names only CP437, so 0xC3 and 0xB1 each show as a
  // glyph of their own.
  put(2, 1, utf8, readAs("CP437", utf8));
  shownAfterWait();
  EXPECT_EQ(vt.row(1), "Canción ╔═╗");
  EXPECT_EQ(vt.row(2), "a├▒o");
}

TEST(TerminalTextWithoutCharacters, EveryTextShowsAsCodePage437Glyphs) {
  FakeTerminal terminal;
  terminal.answerCursorQueries(1, 1);
  TerminalKeys keys{terminal};
  TerminalDisplay display(terminal, keys);
  const std::string text = "a\xC3\xB1o";
  std::string refused;
  // No Utf8Characters was given to this display, so even a UTF-8 reading is shown byte by byte.
  display.putTextCells(Row(1), Column(1), codesOf(text), kNormalAttribute,
                       CharsetList::fromSetting("UTF-8", refused)->read(text), 0);
  display.present();
  VtScreen vt;
  vt.feed(terminal.written());
  EXPECT_EQ(vt.row(1), "a├▒o");
}

}  // namespace
}  // namespace vorn::platform
