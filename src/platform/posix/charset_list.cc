// SPDX-License-Identifier: MIT
#include "platform/posix/charset_list.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>

namespace vorn::platform {
namespace {

// What iconv converts to: one code point in four bytes, least significant first.
constexpr char kUnicode[] = "UTF-32LE";

// The names iconv gives code page 437; those are drawn with the program's own glyphs.
bool namesCodePage437(std::string_view name) {
  constexpr std::array<std::string_view, 4> kNames = {"CP437", "IBM437", "437", "CSPC8CODEPAGE437"};
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::find(kNames.begin(), kNames.end(), upper) != kNames.end();
}

bool isPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

}  // namespace

std::optional<CharsetList> CharsetList::fromSetting(std::string_view setting,
                                                    std::string& refused) {
  if (setting.empty()) setting = kDefault;
  CharsetList list;
  for (std::size_t start = 0;;) {
    const std::size_t comma = std::min(setting.find(',', start), setting.size());
    std::string name(setting.substr(start, comma - start));
    const bool own = namesCodePage437(name);
    IconvConverter converter(kUnicode, own ? kUnicode : name);
    if (name.empty() || !converter.usable()) {
      refused = name;
      return std::nullopt;
    }
    list.sets_.push_back({std::move(name), own, std::move(converter)});
    if (comma == setting.size()) break;
    start = comma + 1;
  }
  return list;
}

std::vector<std::string> CharsetList::names() const {
  std::vector<std::string> names;
  for (const Charset& set : sets_) names.push_back(set.name);
  return names;
}

std::optional<std::vector<TextCharacter>> CharsetList::characters(const IconvConverter& converter,
                                                                  std::string_view text) {
  converter.reset();
  std::vector<TextCharacter> characters;
  const char* in = text.data();
  std::size_t inLeft = text.size();
  std::size_t charStart = 0;
  while (inLeft > 0) {
    // Room for one code point: iconv stops after it, so its bytes are known.
    std::array<unsigned char, 4> point{};
    char* out = reinterpret_cast<char*>(point.data());
    std::size_t outLeft = point.size();
    const int error = converter.convert(in, inLeft, out, outLeft);
    const auto at = static_cast<std::size_t>(in - text.data());
    if (outLeft == 0) {
      if (at == charStart) return std::nullopt;  // a code point made of no bytes
      const char32_t code =
          point[0] | point[1] << 8 | point[2] << 16 | static_cast<char32_t>(point[3]) << 24;
      if (code >= 0x80 && code <= 0x9F) return std::nullopt;
      characters.push_back({static_cast<std::uint32_t>(charStart),
                            static_cast<std::uint32_t>(at - charStart), code});
      charStart = at;
    }
    // A byte that is no character of the set, one cut off at the end, or one that makes more
    // than one code point (a few East Asian sets), which this reading cannot place.
    if (error != 0 && (error != E2BIG || outLeft != 0)) return std::nullopt;
  }
  return characters;
}

TextReading CharsetList::read(std::string_view text) const {
  if (isPlainAscii(text)) return {};
  for (const Charset& set : sets_) {
    if (set.codePage437) return {};
    if (auto characters = CharsetList::characters(set.toUnicode, text))
      return {set.name, std::move(*characters)};
  }
  return {};
}

}  // namespace vorn::platform
