// SPDX-License-Identifier: MIT
#pragma once
// The characters of the terminal as its locale (LC_ALL, LC_CTYPE, LANG) says: in UTF-8 each
// character as itself, as wide as wcwidth says; in another character set one byte of that set
// for a character it has, or its nearest plain letter, else "?".

#include <locale.h>

#include <string>

#include "platform/posix/iconv_converter.h"
#include "platform/terminal_characters.h"

namespace vorn::platform {

class LocaleCharacters final : public TerminalCharacters {
 public:
  // `locale` as newlocale(3) takes it, "" for the environment's; one that is not installed
  // counts as "C.UTF-8" when its name says UTF-8, as "C" otherwise.
  explicit LocaleCharacters(const char* locale = "");
  ~LocaleCharacters() override;
  LocaleCharacters(const LocaleCharacters&) = delete;
  LocaleCharacters& operator=(const LocaleCharacters&) = delete;

  CharacterShape shape(char32_t point) const override;

  const std::string& charset() const { return charset_; }
  bool utf8() const { return utf8_; }

 private:
  locale_t locale_;
  std::string charset_;
  bool utf8_;
  IconvConverter fromUnicode_;
};

}  // namespace vorn::platform
