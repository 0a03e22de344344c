// SPDX-License-Identifier: MIT
#include "platform/dos_names.h"

#include <algorithm>
#include <array>

#include "base/text.h"

namespace vorn::platform {
namespace {

constexpr std::uint8_t byteOf(char c) {
  return static_cast<std::uint8_t>(c);
}

// The parts of a DOS name: before and after its first "."; "." and ".." are all name.
struct NameParts {
  std::string_view name;
  std::string_view extension;
};

NameParts splitName(std::string_view dosName) {
  if (dosName == "." || dosName == "..") return {dosName, {}};
  std::size_t dot = dosName.find('.');
  if (dot == std::string_view::npos) return {dosName, {}};
  return {dosName.substr(0, dot), dosName.substr(dot + 1)};
}

// A missing position counts as a blank, the way DOS pads 8.3 names.
bool partMatches(std::string_view pattern, std::string_view part) {
  std::size_t length = std::max(pattern.size(), part.size());
  for (std::size_t i = 0; i < length; ++i) {
    char want = i < pattern.size() ? pattern[i] : ' ';
    if (want == '*') return true;
    char have = i < part.size() ? part[i] : ' ';
    if (want != '?' && want != have) return false;
  }
  return true;
}

// Characters an alias keeps: valid name characters, upper case; forbidden ones become "_",
// bytes from 0x80 up (UTF-8 sequences), blanks and dots are left out.
std::string aliasCharacters(std::string_view from, std::size_t limit) {
  std::string kept;
  for (char c : from) {
    if (kept.size() == limit) break;
    std::uint8_t byte = byteOf(c);
    if (byte >= 0x80 || c == ' ' || c == '.') continue;
    bool unusable = isForbiddenNameByte(byte) || c == '*' || c == '?' || isPathSeparator(c);
    kept.push_back(unusable ? '_' : upperCaseByte(c));
  }
  return kept;
}

}  // namespace

bool isForbiddenNameByte(std::uint8_t byte) {
  static constexpr auto kForbidden = [] {
    std::array<bool, 256> forbidden{};
    for (int b = 0; b < 256; ++b) forbidden[b] = b < 0x20 || b >= 0x7F;
    for (char c : std::string_view("\"+,:;<=>[]|")) forbidden[byteOf(c)] = true;
    return forbidden;
  }();
  return kForbidden[byte];
}

std::optional<std::string> dosComponentName(std::string_view component, bool keepCase) {
  if (component == "." || component == "..") return std::string(component);
  // Checked before anything is built: most host names the rules refuse are refused late.
  bool inExtension = false;
  std::size_t namePartLength = 0;
  for (char c : component) {
    if (isForbiddenNameByte(byteOf(c))) return std::nullopt;
    if (c == '.') {
      if (inExtension) return std::nullopt;
      inExtension = true;
    } else if (!inExtension && ++namePartLength > 8) {
      inExtension = true;
    }
  }
  std::string name;
  name.reserve(component.size() + 1);
  namePartLength = 0;
  inExtension = false;
  for (char c : component) {
    if (c == '.') {
      inExtension = true;
      name.push_back('.');
      continue;
    }
    if (!inExtension && namePartLength++ == 8) {
      inExtension = true;
      name.push_back('.');
    }
    name.push_back(keepCase ? c : upperCaseByte(c));
  }
  return name;
}

bool holdsWildcard(std::string_view component) {
  return component.find_first_of("*?") != std::string_view::npos;
}

AliasParts::AliasParts(std::string_view hostName) {
  std::size_t lastDot = hostName.rfind('.');
  std::string_view base = hostName;
  std::string_view extension;
  if (lastDot != std::string_view::npos && lastDot > 0) {
    base = hostName.substr(0, lastDot);
    extension = hostName.substr(lastDot + 1);
  }
  // A longer number leaves room for fewer of these, always a prefix of them.
  base_ = aliasCharacters(base, 6);
  extension_ = aliasCharacters(extension, 3);
  if (!extension_.empty()) extension_.insert(extension_.begin(), '.');
}

std::string AliasParts::alias(int number) const {
  const std::string digits = std::to_string(number);
  const std::size_t baseLimit = digits.size() < 7 ? 7 - digits.size() : 1;
  std::string alias;
  alias.reserve(8 + extension_.size());
  if (base_.empty()) {
    alias.push_back('_');
  } else {
    alias.append(base_, 0, baseLimit);
  }
  alias += '~';
  alias += digits;
  alias += extension_;
  return alias;
}

std::string shortAlias(std::string_view hostName, int number) {
  return AliasParts(hostName).alias(number);
}

bool matchesPattern(std::string_view pattern, std::string_view dosName) {
  NameParts want = splitName(pattern);
  NameParts have = splitName(dosName);
  return partMatches(want.name, have.name) && partMatches(want.extension, have.extension);
}

}  // namespace vorn::platform
