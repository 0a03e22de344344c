// SPDX-License-Identifier: MIT
#include "platform/posix/locale_characters.h"

#include <langinfo.h>
#include <wchar.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace vorn::platform {
namespace {

// The name the environment gives the character type's locale, as setlocale(3) looks for it.
std::string environmentLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "C";
}

bool saysUtf8(std::string_view name) {
  std::string lower;
  for (char c : name)
    if (c != '-') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("utf8") != std::string::npos;
}

locale_t openLocale(const char* name) {
  locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) return locale;
  // A UTF-8 terminal whose locale is not installed here is still a UTF-8 terminal.
  const std::string wanted = *name != '\0' ? name : environmentLocale();
  if (saysUtf8(wanted)) locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0))
    locale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

std::string charsetOf(locale_t locale) {
  const char* name = locale != static_cast<locale_t>(0) ? nl_langinfo_l(CODESET, locale) : "";
  return name != nullptr && *name != '\0' ? name : "ANSI_X3.4-1968";
}

// iconv's transliteration and wcwidth read the calling thread's locale: the terminal's for
// the length of one call.
class LocaleInUse {
 public:
  explicit LocaleInUse(locale_t locale)
      : before_(locale != static_cast<locale_t>(0) ? uselocale(locale) : static_cast<locale_t>(0)) {
  }
  ~LocaleInUse() {
    if (before_ != static_cast<locale_t>(0)) uselocale(before_);
  }
  LocaleInUse(const LocaleInUse&) = delete;
  LocaleInUse& operator=(const LocaleInUse&) = delete;

 private:
  locale_t before_;
};

CharacterShape questionMark() {
  CharacterShape shape;
  shape.bytes[0] = '?';
  shape.length = 1;
  return shape;
}

bool isControl(char32_t point) {
  return point < 0x20 || (point >= 0x7F && point <= 0x9F);
}

}  // namespace

LocaleCharacters::LocaleCharacters(const char* locale)
    : locale_(openLocale(locale)),
      charset_(charsetOf(locale_)),
      utf8_(charset_ == "UTF-8"),
      fromUnicode_(utf8_ ? charset_ : charset_ + "//TRANSLIT", "UTF-32LE") {}

LocaleCharacters::~LocaleCharacters() {
  if (locale_ != static_cast<locale_t>(0)) freelocale(locale_);
}

CharacterShape LocaleCharacters::shape(char32_t point) const {
  if (isControl(point) || point > 0x10FFFF || !fromUnicode_.usable()) return questionMark();
  const LocaleInUse inUse(locale_);
  int columns = 1;
  if (utf8_) {
    columns = wcwidth(static_cast<wchar_t>(point));
    if (columns < 0 || columns > 2) return questionMark();
  }
  const std::array<char, 4> in = {
      static_cast<char>(point & 0xFF), static_cast<char>((point >> 8) & 0xFF),
      static_cast<char>((point >> 16) & 0xFF), static_cast<char>((point >> 24) & 0xFF)};
  const char* from = in.data();
  std::size_t inLeft = in.size();
  CharacterShape shape;
  shape.columns = columns;
  char* out = shape.bytes.data();
  std::size_t outLeft = shape.bytes.size();
  fromUnicode_.reset();
  if (fromUnicode_.convert(from, inLeft, out, outLeft) != 0 || inLeft != 0) return questionMark();
  shape.length = static_cast<std::uint8_t>(shape.bytes.size() - outLeft);
  if (shape.length == 0) return questionMark();
  if (!utf8_) {
    // One byte of the set, and none a terminal could take for a control.
    const auto byte = static_cast<unsigned char>(shape.bytes[0]);
    if (shape.length != 1 || byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) return questionMark();
  }
  return shape;
}

}  // namespace vorn::platform
