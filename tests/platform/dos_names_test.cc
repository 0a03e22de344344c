// SPDX-License-Identifier: MIT
#include "platform/dos_names.h"

#include <gtest/gtest.h>

namespace vorn::platform {
namespace {

TEST(DosNames, ComponentsByTheTypedNameRules) {
  struct Case {
    const char* component;
    const char* dosName;  // null: refused
  };
  // Letters become capitals. A component without a dot is split after its eighth letter, so
  // ABCDEFGHIJ gives ABCDEFGH.IJ, and what follows a dot may run past three letters, as in
  // NOTES.MARKDOWN. With a dot typed, a longer first part is refused and not split: MENSAJES1 has
  // nine letters.
  const Case cases[] = {
      {"fwd", "FWD"},
      {"fwd.id", "FWD.ID"},
      {"CARTA.txt", "CARTA.TXT"},
      {"ABCDEFGHIJ", "ABCDEFGH.IJ"},
      {"Carpetalarga", "CARPETAL.ARGA"},
      {"ABCDEFGH.TXT", "ABCDEFGH.TXT"},
      {"notes.markdown", "NOTES.MARKDOWN"},
      {".bashrc", ".BASHRC"},
      {"abc.", "ABC."},
      {".", "."},
      {"..", ".."},
      {"*.zip", "*.ZIP"},
      {"MENSAJES1.TXT", nullptr},
      {"MSG.1.TXT", nullptr},
      {"...", nullptr},
      {"..x", nullptr},
      {"jos\xc3\xa9", nullptr},
      {"caf\x82", nullptr},
      {"a+b", nullptr},
      {"a,b", nullptr},
      {"a;b", nullptr},
      {"a=b", nullptr},
      {"a[1]", nullptr},
      {"a|b", nullptr},
      {"say\"hi\"", nullptr},
      {"tab\there", nullptr},
      {"del\x7f", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> name = dosComponentName(c.component);
    if (c.dosName == nullptr) {
      EXPECT_FALSE(name) << c.component;
    } else {
      // A name refused by mistake shows up as a readable word in the failure, without an empty
      // optional being dereferenced.
      EXPECT_EQ(name.value_or("(refused)"), c.dosName) << c.component;
    }
  }
  // With true as the second argument the letters keep their case, but the split after eight still
  // happens.
  EXPECT_EQ(dosComponentName("CARTA.txt", true), "CARTA.txt");
  EXPECT_EQ(dosComponentName("abcdefghij", true), "abcdefgh.ij");
}

// The part before the tilde shrinks so that it, the tilde and the number fit in eight: number 1
// leaves six letters, number 12 leaves five. Inner dots go, and the extension is cut to three,
// html to HTM.
TEST(DosNames, ShortAliases) {
  EXPECT_EQ(shortAlias("jos\xc3\xa9", 1), "JOS~1");
  EXPECT_EQ(shortAlias("MENSAJES1.TXT", 1), "MENSAJ~1.TXT");
  EXPECT_EQ(shortAlias("my.long.name.html", 2), "MYLONG~2.HTM");
  EXPECT_EQ(shortAlias("a+b", 1), "A_B~1");
  // With no usable character left, an underscore stands in for the base.
  EXPECT_EQ(shortAlias("\xc3\xb1", 1), "_~1");
  EXPECT_EQ(shortAlias("verylongname", 12), "VERYL~12");
  EXPECT_EQ(shortAlias(".hidden.cfg", 1), "HIDDEN~1.CFG");
}

TEST(DosNames, WildcardsMatchAsDosDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // Base and extension are matched apart: *.* takes FWD, which has no extension, but * alone
  // refuses FWD.ID. A question mark may stand for nothing at the end of a part, and letters after
  // a star in the same part don't count, so A*B.TXT takes AXYZ.TXT.
  const Case cases[] = {
      {"*.ZIP", "ARCH01.ZIP", true},
      {"*.ZIP", "NOTAS.ZIP", true},
      {"*.ZIP", "FWD", false},
      {"*.ZIP", "ARCH01.ZIPX", false},
      {"*.*", "FWD", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*", "README", true},
      {"*", "FWD.ID", false},
      {"FWD", "FWD", true},
      {"FWD", "FWD.ID", false},
      {"FW?", "FW", true},
      {"FW?", "FWD", true},
      {"FW?", "FWDX", false},
      {"A*B.TXT", "AXYZ.TXT", true},
      {"?????.TXT", "CARTA.TXT", true},
      {"CARTA.T?T", "CARTA.TXT", true},
      {"CARTA.*", "CARTA.MARKDOWN", true},
      {"*.ZIP", ".", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
  }
}

}  // namespace
}  // namespace vorn::platform
