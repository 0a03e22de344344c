// SPDX-License-Identifier: MIT
#include "textfile/item_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/channel_fixture.h"
#include "support/run_error_matchers.h"

namespace vorn {
namespace {

using test::errorText;

// One read: an item statement of n items ("I2"), a line read ("L"), a line item read ("H"),
// or the passing of blank lines ("P", giving "more" or "end").
struct Read {
  // Just the first letter picks the call. After an "I" a single digit gives the number of items,
  // so one read can ask for nine at most.
  const char* kind;
  std::vector<Text> expected;  // the values, or {error text} for a read that fails
};

// The rules for stray LFs hold in a file whose first line end is a CR; this first line makes
// it so.
const std::string crFirst = "-\r\n";
// Has to be the first read wherever the content starts with crFirst, or the later reads would be
// off by one line.
const Read kCrLine{"L", {"-"}};

// Turns a short script of reads into calls on channel 1 and compares values, error texts and the
// place where reading stopped. The file is written anew for each check and the channel closed
// after it, so one test can run many checks in a row.
class ItemReaderTest : public test::ChannelFixture {
 protected:
  // Runs the reads on a fixture file in order; "!" as the first expected value checks the
  // error of that read instead.
  void check(const std::string& content, const std::vector<Read>& reads, bool atEndAfter) {
    // Some contents are longer than 32,000 bytes, so a failure shows the first 40 and the total
    // length.
    SCOPED_TRACE(testing::PrintToString(content.substr(0, 40)) + " (" +
                 std::to_string(content.size()) + " bytes)");
    folder.write("fixture", content);
    channels.openChannel("fixture", 1, OpenMode::input);
    for (const Read& read : reads) {
      std::vector<Text> got;
      std::string error = errorText([&] {
        if (read.kind[0] == 'L') {
          got.push_back(readLine(channels, 1));
        } else if (read.kind[0] == 'H') {
          // A mark that the fixture files do not contain: if readLineItem returned without setting
          // the value, it would turn up in the comparison.
          Text value = "(kept)";
          readLineItem(channels, 1, value);
          got.push_back(value);
        } else if (read.kind[0] == 'P') {
          got.push_back(passBlankLines(channels, 1) ? "more" : "end");
        } else {
          got = readItems(channels, 1, static_cast<std::size_t>(read.kind[1] - '0'));
        }
      });
      // The "!" pair is recognised by its size and first value, so a two-item read that really
      // yields "!" first cannot be written in this form.
      if (read.expected.size() == 2 && read.expected[0] == "!") {
        EXPECT_EQ(error, read.expected[1]) << read.kind;
      } else {
        EXPECT_EQ(error, "(no error)") << read.kind;
        EXPECT_EQ(got, read.expected) << read.kind;
      }
    }
    // Shows that the last read took its own line end and nothing more: true where the content is
    // used up, false where something is left, even after a read that failed.
    EXPECT_EQ(channels.atEnd(1), atEndAfter);
    channels.closeChannel(1);
  }
};

TEST_F(ItemReaderTest, SettingsFiles) {
  check("C:\\IN\\\r\nC:\\OUT\\\r\nLIST\r\nC:\\UTIL\\\r\n",
        {{"I4", {"C:\\IN\\", "C:\\OUT\\", "LIST", "C:\\UTIL\\"}}}, true);
  check("C:\\IN\\,C:\\OUT\\,LIST,C:\\UTIL\\\r\n",
        {{"I4", {"C:\\IN\\", "C:\\OUT\\", "LIST", "C:\\UTIL\\"}}}, true);
  check("C:\\IN\\\r\nC:\\OUT\\\r\nLIST /A,B\r\nC:\\UTIL\\\r\n",
        {{"I4", {"C:\\IN\\", "C:\\OUT\\", "LIST /A", "B"}}}, false);
  // Quotes keep the comma inside the item, so the four values fall into place again.
  check("C:\\IN\\\r\nC:\\OUT\\\r\n\"LIST /A,B\"\r\nC:\\UTIL\\\r\n",
        {{"I4", {"C:\\IN\\", "C:\\OUT\\", "LIST /A,B", "C:\\UTIL\\"}}}, true);
  // Three items for a read of four: the whole read fails, although the first three were there.
  check("C:\\IN\\\r\nC:\\OUT\\\r\nLIST\r\n", {{"I4", {"!", "Input past end of file"}}}, true);
}

TEST_F(ItemReaderTest, ForwardFileHeadersAndTitles) {
  check("SB ALL @ WW < EA4XX $12345,6\r\nTitulo\r\nBody\r\n",
        {{"I1", {"SB ALL @ WW < EA4XX $12345"}}, {"I1", {"6"}}, {"I1", {"Titulo"}}}, false);
  // An item whose quote is not closed on its line runs on over line ends and commas to the next
  // quote, two lines further down. "resto", right behind that quote, is left for the next read.
  check("SP EA4XX\r\n\"Sin cierre\r\nlinea, otra\r\n\"resto\r\nfin\r\n",
        {{"I1", {"SP EA4XX"}},
         {"I1", {"Sin cierre\r\nlinea, otra\r\n"}},
         {"L", {"resto"}},
         {"L", {"fin"}}},
        true);
  // Without any closing quote the item ends with the file, and that is not an error.
  check("\"Sin cierre\r\nhasta el final", {{"I1", {"Sin cierre\r\nhasta el final"}}}, true);
  check("/EX", {{"I1", {"/EX"}}}, true);
  check("/EX", {{"L", {"/EX"}}}, true);
  check("/EX\r\n   ", {{"I1", {"/EX"}}, {"I1", {"!", "Input past end of file"}}}, true);
}

TEST_F(ItemReaderTest, AtEndWithSpacesLeft) {
  folder.write("fixture", "/EX\r\n   ");
  channels.openChannel("fixture", 1, OpenMode::input);
  EXPECT_EQ(readItems(channels, 1, 1), std::vector<Text>{"/EX"});
  // Spaces are bytes, so the file is not at its end, yet they make no item. A loop that reads
  // items until atEnd would therefore fail on a file that ends in blanks.
  EXPECT_FALSE(channels.atEnd(1));
  EXPECT_EQ(errorText([&] { readItems(channels, 1, 1); }), "Input past end of file");
}

TEST_F(ItemReaderTest, LineEndsBlanksAndQuotes) {
  check("\r\n\r\n", {{"I1", {""}}, {"L", {""}}}, true);
  // An item loses the spaces on both sides, a line keeps them.
  check("  abc  \r\n  abc  \r\n", {{"I1", {"abc"}}, {"L", {"  abc  "}}}, true);
  // Once a CR LF has come first, a lone LF is a stray: an item drops it, so "a", "b" and "c" join
  // up to "abc".
  check(crFirst + "a\nb\nc,d\re", {kCrLine, {"I1", {"abc"}}, {"I1", {"d"}}, {"I1", {"e"}}}, true);
  // A line read keeps the stray LFs and the comma as text and ends at the CR.
  check(crFirst + "a\nb\nc,d\re", {kCrLine, {"L", {"a\nb\nc,d"}}, {"L", {"e"}}}, true);
  check("ab\rX\r\n", {{"I1", {"ab"}}, {"L", {"X"}}}, true);
  check("ab\rX\r\n", {{"L", {"ab"}}, {"I1", {"X"}}}, true);
  // A CR straight after a stray LF is dropped with it and does not end the item.
  check(crFirst + "ab\n\rcd\r\nz", {kCrLine, {"I1", {"abcd"}}, {"L", {"z"}}}, true);
  check(crFirst + "ab\n\n\rcd\r\n", {kCrLine, {"I1", {"abcd"}}}, true);
  // That covers one CR; the second ends the item.
  check(crFirst + "ab\n\r\rcd", {kCrLine, {"I1", {"ab"}}, {"I1", {"cd"}}}, true);
  check(crFirst + "ab\n\rcd\rX", {kCrLine, {"L", {"ab\n\rcd"}}, {"L", {"X"}}}, true);
  check(crFirst + "ab\n\r\rX", {kCrLine, {"L", {"ab\n\r"}}, {"L", {"X"}}}, true);
  // A leading tab is skipped like a space, but at the end of an item just spaces are taken off, so
  // this tab stays.
  check("\tabc\t\r\n", {{"I1", {"abc\t"}}}, true);
  check("\tabc\t\r\n", {{"L", {"\tabc\t"}}}, true);
  check("\t\"ab\"cd,e\r\n", {{"I1", {"ab"}}, {"I1", {"e"}}}, true);
  // A quote has a meaning at the start of an item alone; further in it is text.
  check("ab\"cd\"\r\n", {{"I1", {"ab\"cd\""}}}, true);
  // After a closing quote, spaces are enough to part two items, without a comma.
  check("\"ab\"  x,y\r\n", {{"I1", {"ab"}}, {"I1", {"x"}}, {"I1", {"y"}}}, true);
  // Spaces and then a comma still make one separator, so no empty item comes between.
  check("\"ab\"  ,y\r\n", {{"I1", {"ab"}}, {"I1", {"y"}}}, true);
  check("\"a, b\"\r\nnext\r\n", {{"I1", {"a, b"}}, {"L", {"next"}}}, true);
  check("\"a\"\rnext", {{"I1", {"a"}}, {"L", {"next"}}}, true);
  check("  \"  spaced  \"  \r\n", {{"I1", {"  spaced  "}}}, true);
  check("a,b,c\r\n", {{"I2", {"a", "b"}}, {"L", {"c"}}}, true);
  // The comma ends one empty item and the line end another.
  check(",\r\n", {{"I2", {"", ""}}}, true);
}

TEST_F(ItemReaderTest, AFileOfBareLfsReadsAsCrLf) {
  check("a\nb\nc,d\re", {{"I1", {"a"}}, {"I1", {"b"}}, {"I1", {"c"}}, {"I1", {"d"}}, {"I1", {"e"}}},
        true);
  check("a\nb\nc,d\re", {{"L", {"a"}}, {"L", {"b"}}, {"L", {"c,d"}}, {"L", {"e"}}}, true);
  // With LF as the line end, a CR behind one is not dropped but ends a line itself: hence two
  // empty lines between "ab" and "cd".
  check("ab\n\n\rcd\n", {{"I1", {"ab"}}, {"L", {""}}, {"L", {""}}, {"L", {"cd"}}}, true);
  // Inside quotes the line end is part of the value and comes out as CR LF, one byte longer than
  // in the file.
  check("\"a\nb\"\nnext\n", {{"I1", {"a\r\nb"}}, {"L", {"next"}}}, true);
  std::string fits(32766, 'x');
  check(fits + "\n", {{"I1", {fits}}}, true);
  check(fits + "\n", {{"L", {fits}}}, true);
}

TEST_F(ItemReaderTest, NulBytesAreDroppedAndCtrlZEnds) {
  // The length is passed because the text holds NUL bytes; built from the literal alone, the
  // string would stop at the first one.
  check(std::string("a\0b,\"c\0d\"\r\ne\0f\r\n", 16), {{"I2", {"ab", "cd"}}, {"L", {"ef"}}}, true);
  // Nor do they count after a closing quote or a line-ending CR.
  check(std::string("\"a\" \0 ,b\r\n", 10), {{"I2", {"a", "b"}}}, true);
  // The NUL between CR and LF does not part the pair, or the line read would return an empty line
  // instead of "b".
  check(std::string("\"a\"\0\r\0\nb\r\n", 10), {{"I1", {"a"}}, {"L", {"b"}}}, true);
  check(std::string("a\r\0\nb\r\0\0\nc\r\n", 12), {{"L", {"a"}}, {"I1", {"b"}}, {"L", {"c"}}},
        true);
  check(
      "abc\x1a"
      "def\r\n",
      {{"L", {"abc"}}, {"L", {"!", "Input past end of file"}}}, true);
  check(
      "abc\x1a"
      "def,x\r\n",
      {{"I1", {"abc"}}, {"I1", {"!", "Input past end of file"}}}, true);
  // ^Z closes an open quote just as the end of the file does, and what follows it is not read.
  check(
      "\"abc\x1a"
      "def\"\r\n",
      {{"I1", {"abc"}}}, true);
  check("", {{"L", {"!", "Input past end of file"}}}, true);
  check("", {{"I1", {"!", "Input past end of file"}}}, true);
}

TEST_F(ItemReaderTest, TheLengthLimit) {
  std::string fits(32766, 'x');
  check(fits + "\r\n", {{"I1", {fits}}}, true);
  check(fits + "\r\n", {{"L", {fits}}}, true);
  // A quoted item holds one byte less than a plain one: 32765 bytes fit here, while 32766 fail
  // below.
  check("\"" + fits.substr(1) + "\"\r\n", {{"I1", {fits.substr(1)}}}, true);
  // One byte over the limit. Reading stops within the line, so the file is not at its end
  // afterwards.
  check(fits + "y\r\n", {{"I1", {"!", "Illegal function call"}}}, false);
  check(fits + "y\r\n", {{"L", {"!", "Illegal function call"}}}, false);
  check("\"" + fits + "\"\r\n", {{"I1", {"!", "Illegal function call"}}}, false);
  // Dropped bytes are not gathered; line feeds kept in a line are.
  check(crFirst + fits + "\n\r\n", {kCrLine, {"I1", {fits}}}, true);
  // The line read keeps the LF, and that makes it 32767 bytes, one too many; the item read above
  // dropped it and stayed within the limit.
  check(crFirst + fits + "\n\r\n", {kCrLine, {"L", {"!", "Illegal function call"}}}, false);
  check(std::string(1, '\0') + fits + "\r\n", {{"L", {fits}}}, true);
}

// Header and title: a line read by the rules of an unquoted item that only a line end ends.
TEST_F(ItemReaderTest, LineItemsRunToTheLineEnd) {
  check("SB ALL, @ WW\r\nUno, dos\r\n", {{"H", {"SB ALL, @ WW"}}, {"H", {"Uno, dos"}}}, true);
  // Spaces around the text go, but quotes are kept as they stand, at the start as well.
  check("  \"Uno, dos\" y  \r\nb\r\n", {{"H", {"\"Uno, dos\" y"}}, {"L", {"b"}}}, true);
  // An opening quote does not carry the read over the line end, unlike in an ordinary item, so a
  // title with a single quote cannot swallow the lines below it.
  check("\"abierta\r\nb\r\n\"\r\n", {{"H", {"\"abierta"}}, {"L", {"b"}}, {"H", {"\""}}}, true);
  check("\t\"ab\"cd,e\r\n", {{"H", {"\"ab\"cd,e"}}}, true);
  check("\tabc\t\r\n", {{"H", {"abc\t"}}}, true);
  check(",\r\n,,\r\n", {{"H", {","}}, {"H", {",,"}}}, true);
  check("\r\nT\r\n", {{"H", {""}}, {"H", {"T"}}}, true);
  check("ab\rX\r\n", {{"H", {"ab"}}, {"L", {"X"}}}, true);
  check("abc", {{"H", {"abc"}}}, true);
  check("   ", {{"H", {"!", "Input past end of file"}}}, true);
  check("", {{"H", {"!", "Input past end of file"}}}, true);
  check("abc\x1a, def\r\n", {{"H", {"abc"}}, {"H", {"!", "Input past end of file"}}}, true);
  check(std::string("a\0b, c\0\r\0\nd\r\n", 13), {{"H", {"ab, c"}}, {"L", {"d"}}}, true);
  // Stray LFs are dropped, and so is a CR right after them.
  check(crFirst + "ab\n\rcd, e\r\nz", {kCrLine, {"H", {"abcd, e"}}, {"L", {"z"}}}, true);
  check(crFirst + "ab\n\r\rcd", {kCrLine, {"H", {"ab"}}, {"H", {"cd"}}}, true);
  // A file of bare LFs reads as CR LF.
  check("a, b\n\"c\n", {{"H", {"a, b"}}, {"H", {"\"c"}}}, true);
  // The limit of an item, commas counted.
  const std::string fits(32766, ',');
  check(fits + "\r\n", {{"H", {fits}}}, true);
  check(fits + "y\r\n", {{"H", {"!", "Illegal function call"}}}, false);
  // The value without its spaces would just fit, but the spaces around it push the read over the
  // limit.
  check("  " + fits + "  \r\n", {{"H", {"!", "Illegal function call"}}}, false);
}

TEST_F(ItemReaderTest, ALineItemThatFailsLeavesTheValue) {
  folder.write("fixture", "   ");
  channels.openChannel("fixture", 1, OpenMode::input);
  Text value = "before";
  EXPECT_EQ(errorText([&] { readLineItem(channels, 1, value); }), "Input past end of file");
  // The value is set when the read succeeds, so a caller keeps what it had after an error.
  EXPECT_EQ(value, "before");
}

TEST_F(ItemReaderTest, BlankLinesArePassedUpToTheNextByte) {
  // Blank here takes in spaces, tabs and NULs. The pass goes beyond the line ends and stops before
  // the "H", which the next read still finds.
  check(std::string("\r\n  \t\r\n\0\r\n  H1  \r\n", 18), {{"P", {"more"}}, {"H", {"H1"}}}, true);
  check("\r\n \t ", {{"P", {"end"}}}, true);
  check("", {{"P", {"end"}}}, true);
  // ^Z is the end here too, so the "H" behind it does not count as more.
  check(" \r\n\x1aH\r\n", {{"P", {"end"}}}, true);
  // Asking twice gives the same answer, because the byte that stops the pass is not taken.
  check("H\r\n", {{"P", {"more"}}, {"P", {"more"}}, {"H", {"H"}}}, true);
  check(",\r\n", {{"P", {"more"}}, {"H", {","}}}, true);
  check("\r\n\"q\"\r\n", {{"P", {"more"}}, {"H", {"\"q\""}}}, true);
  // Stray LFs, and a CR right after one, are passed over like blanks.
  check(crFirst + " \n \r\n\n\rH\r\n", {kCrLine, {"P", {"more"}}, {"H", {"H"}}}, true);
  check("\n\n \nH\n\n", {{"P", {"more"}}, {"H", {"H"}}, {"P", {"end"}}}, true);
  check("\rH\r", {{"P", {"more"}}, {"H", {"H"}}}, true);
}

TEST_F(ItemReaderTest, ChannelsThatCannotBeRead) {
  channels.openChannel("fwd.id", 3, OpenMode::output);
  channels.openChannel("carta.txt", 2, OpenMode::append);
  EXPECT_EQ(errorText([&] { readItems(channels, 4, 1); }), "Bad file name or number");
  EXPECT_EQ(errorText([&] { readLine(channels, 0); }), "Bad file name or number");
  // Reading from a channel open for writing reports the end of the input, where atEnd on such a
  // channel gives "Bad file mode".
  EXPECT_EQ(errorText([&] { readItems(channels, 3, 1); }), "Input past end of file");
  EXPECT_EQ(errorText([&] { readLine(channels, 2); }), "Input past end of file");
  Text value;
  EXPECT_EQ(errorText([&] { readLineItem(channels, 4, value); }), "Bad file name or number");
  EXPECT_EQ(errorText([&] { readLineItem(channels, 3, value); }), "Input past end of file");
  EXPECT_EQ(errorText([&] { passBlankLines(channels, 2); }), "Input past end of file");
}

TEST_F(ItemReaderTest, LinesAcrossBlocks) {
  std::string content;
  std::vector<Text> lines;
  for (int i = 0; i < 200; ++i) {
    // The lengths differ from line to line, so the block limits fall at various places: within
    // text or near a line end. The 200 lines come to 5525 bytes, which is eleven blocks.
    lines.push_back("linea " + std::to_string(i) +
                    std::string(static_cast<std::size_t>(i % 37), '.'));
    content += lines.back() + "\r\n";
  }
  folder.write("fwd", content);
  channels.openChannel("fwd", 1, OpenMode::input);
  for (const Text& line : lines) EXPECT_EQ(readLine(channels, 1), line);
  EXPECT_TRUE(channels.atEnd(1));
}

TEST_F(ItemReaderTest, LengthsAroundTheWorkArea) {
  for (std::size_t length : {254u, 255u, 256u, 510u, 511u, 765u, 1000u}) {
    std::string text;
    // A repeating alphabet shows a piece that was lost, doubled or moved. 26 divides neither 255
    // nor 256, so even a slip by a whole piece of that size changes the text.
    for (std::size_t i = 0; i < length; ++i) text += static_cast<char>('a' + i % 26);
    check(text + "\r\n" + text + "\r\n", {{"I1", {text}}, {"L", {text}}}, true);
  }
}

TEST_F(ItemReaderTest, ALineEndOnABlockBoundary) {
  std::string first(511, 'a');
  // The CR is byte 512, the last of its block. Whether an LF belongs to it is known only from the
  // next block, which starts with "X" here, and that byte must not be lost.
  check(first + "\rX\r\n", {{"L", {first}}, {"L", {"X"}}}, true);
  // Now the pair is split, with the LF first in the second block; it must not be taken for an
  // empty line or for text.
  check(first + "\r\nX\r\n", {{"I1", {first}}, {"I1", {"X"}}}, true);
  // 509 bytes and two quotes make 511 again, so the CR after the closing quote is the last byte of
  // the block.
  std::string quoted = "\"" + std::string(509, 'q') + "\"";
  check(quoted + "\rX", {{"I1", {std::string(509, 'q')}}, {"L", {"X"}}}, true);
}

// About 1,500 bytes of the given pieces in random order, with a run of up to 700 plain bytes
// now and then: items and lines that cross blocks.
std::string randomFile(const std::vector<std::string>& pieces, std::mt19937& random) {
  std::string content;
  while (content.size() < 1500) {
    content += pieces[random() % pieces.size()];
    // About one piece in forty is followed by a run of 0 to 699 bytes, which can be longer than a
    // block. The result can therefore go well past 1500.
    if (random() % 40 == 0) content += std::string(random() % 700, 'w');
  }
  return content;
}

// Every item of a file of the bytes the item rules care about, read from whole blocks and
// from the same file given a byte a read: the same values, errors and places.
TEST_F(ItemReaderTest, WholeBlocksReadAsAByteAtATime) {
  const std::vector<std::string> pieces = {
      "\"", ",",    "\r",   "\n",     "\r\n", " ",        "\t",      std::string(1, '\0'),
      "ab", "x y ", "  z,", "\"q,\"", "\x1a", "\r\n\r\n", "texto, ", "SB ALL @ WW\r\n",
  };
  // With a fixed seed, and the generator's numbers used directly, the same files come up on every
  // run, so a round and read named in a failure can be found again.
  std::mt19937 random(7);
  for (int round = 0; round < 60; ++round) {
    folder.write("fixture", randomFile(pieces, random));
    test::FaultyHost tricklingHost{realHost};
    // With one byte a read, every look ahead, as from a CR to its LF, has to fetch anew. What
    // whole blocks might hide then shows as a difference.
    tricklingHost.trickleReads(1);
    drive::DosDrive trickling{tricklingHost};
    ChannelTable slow{trickling};
    channels.openChannel("fixture", 1, OpenMode::input);
    slow.openChannel("fixture", 1, OpenMode::input);
    // The bound ends the loop even if a reader should stop moving forward.
    for (int read = 0; read < 2000; ++read) {
      Text fast, byBytes;
      const std::string fastError = errorText([&] { fast = readItem(channels, 1); });
      const std::string slowError = errorText([&] { byBytes = readItem(slow, 1); });
      // Stops at the first difference, since after that the two tables stand at different places
      // and later reads would tell nothing.
      ASSERT_EQ(fastError, slowError) << "round " << round << ", read " << read;
      ASSERT_EQ(fast, byBytes) << "round " << round << ", read " << read;
      // Comparing the end after each read catches a difference in place even when the values
      // agree.
      const bool ended = channels.atEnd(1);
      ASSERT_EQ(ended, slow.atEnd(1)) << "round " << round << ", read " << read;
      if (ended || fastError != "(no error)") break;
    }
    channels.closeAll();
    slow.closeAll();
  }
}

// Where a file holds no comma and no quote, line items are items: the same values, errors and
// places, from whole blocks and from the same file given a byte a read.
TEST_F(ItemReaderTest, WithoutCommasOrQuotesLineItemsAreItems) {
  const std::vector<std::string> pieces = {
      "\r",
      "\n",
      "\r\n",
      " ",
      "  ",
      "\t",
      std::string(1, '\0'),
      "ab",
      "x y ",
      "\x1a",
      "\r\n\r\n",
      "SB ALL @ WW < N0CALL\r\n",
      "Titulo del mensaje  \r\n",
  };
  std::mt19937 random(11);
  for (int round = 0; round < 80; ++round) {
    folder.write("fixture", randomFile(pieces, random));
    test::FaultyHost tricklingHost{realHost};
    tricklingHost.trickleReads(1);
    drive::DosDrive trickling{tricklingHost};
    ChannelTable slow{trickling};
    // A table of its own, so that reading by items moves on independently of the line items on the
    // other channel 1.
    ChannelTable items{files};
    channels.openChannel("fixture", 1, OpenMode::input);
    slow.openChannel("fixture", 1, OpenMode::input);
    items.openChannel("fixture", 1, OpenMode::input);
    for (int read = 0; read < 2000; ++read) {
      Text lineItem, byBytes, item;
      const std::string lineError = errorText([&] { readLineItem(channels, 1, lineItem); });
      const std::string slowError = errorText([&] { readLineItem(slow, 1, byBytes); });
      const std::string itemError = errorText([&] { item = readItem(items, 1); });
      ASSERT_EQ(lineError, itemError) << "round " << round << ", read " << read;
      ASSERT_EQ(lineError, slowError) << "round " << round << ", read " << read;
      // Holds after a failed read too: readLineItem leaves its value alone and the assignment from
      // readItem does not happen, so both are still empty.
      ASSERT_EQ(lineItem, item) << "round " << round << ", read " << read;
      ASSERT_EQ(lineItem, byBytes) << "round " << round << ", read " << read;
      const bool ended = channels.atEnd(1);
      ASSERT_EQ(ended, items.atEnd(1)) << "round " << round << ", read " << read;
      ASSERT_EQ(ended, slow.atEnd(1)) << "round " << round << ", read " << read;
      // An error ends the round, after its text, value and place have been compared.
      if (ended || lineError != "(no error)") break;
    }
    channels.closeAll();
    slow.closeAll();
    items.closeAll();
  }
}

}  // namespace
}  // namespace vorn
