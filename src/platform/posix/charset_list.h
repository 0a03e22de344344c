// SPDX-License-Identifier: MIT
#pragma once
// The character sets a text of the forward file may be in, in the order they are tried, each
// read with the C library's iconv; code page 437 is read by its own glyph table, and is valid
// for every text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/posix/iconv_converter.h"
#include "platform/text_reading.h"

namespace vorn::platform {

class CharsetList final : public TextReader {
 public:
  // The list when VORN_CHARSET is not set, or set to the empty text.
  static constexpr std::string_view kDefault = "UTF-8,CP437";

  // The sets named in `setting`, separated by commas (empty: kDefault). nullopt when a name is
  // empty or one that iconv does not know; `refused` then holds that name.
  static std::optional<CharsetList> fromSetting(std::string_view setting, std::string& refused);

  // The text as the first set in which it converts and holds no control character of
  // U+0080-U+009F; code page 437 when it is valid in none, or plain ASCII.
  TextReading read(std::string_view text) const override;

  std::vector<std::string> names() const;

 private:
  struct Charset {
    std::string name;
    bool codePage437;
    IconvConverter toUnicode;
  };
  CharsetList() = default;
  static std::optional<std::vector<TextCharacter>> characters(const IconvConverter& converter,
                                                              std::string_view text);

  std::vector<Charset> sets_;
};

}  // namespace vorn::platform
