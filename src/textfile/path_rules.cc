// SPDX-License-Identifier: MIT
#include "textfile/path_rules.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "base/run_error.h"
#include "platform/cp437.h"
#include "platform/dos_names.h"
#include "platform/host_files.h"

namespace vorn {
namespace {

constexpr const char* kTooLong =
    "a full path has at most 129 characters, drive and folders counted";
constexpr const char* kAboveRoot = "\"..\" may not go above the root folder";

// In words, the rule that a component the rules refuse breaks.
Text brokenRule(std::string_view component) {
  for (char c : component) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (!platform::isForbiddenNameByte(byte)) continue;
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", byte);
    if (byte >= 0x80) {
      return "a name holds no byte from 0x80 up, so no accented letter (" + Text(code) + ", " +
             Text(platform::cp437::glyph(byte)) + " in code page 437)";
    }
    if (byte < 0x20 || byte == 0x7F)
      return "a name holds no control character (" + Text(code) + ")";
    return Text("a name may not hold the character ") + c;
  }
  const std::size_t dot = component.find('.');
  if (dot == 0) return "a name of dots other than \".\" and \"..\"";
  if (dot > 8) {
    return "a name part of more than 8 characters gets a dot after its eighth, and then it "
           "may have no extension of its own";
  }
  return "a name holds at most one dot";
}

// Why the rules refuse a name: the error and its detail.
struct Refusal {
  ErrorCode code = ErrorCode::badFileName;
  Text detail;
};

// Both forms of the path grow together; only the letters of the name's own components differ.
// The first refusal is kept and ends the building.
struct PathBuilder {
  FullPath full;
  std::optional<Refusal> refusal;

  bool refuse(ErrorCode code, Text detail) {
    refusal = Refusal{code, std::move(detail)};
    return false;
  }

  bool append(const Text& upper, const Text& kept) {
    full.path += upper;
    full.caseKept += kept;
    if (full.path.size() > platform::kMaxFullPath) return refuse(ErrorCode::badFileName, kTooLong);
    return true;
  }

  // ".." takes away the component before it; the path ends in a separator here.
  bool stepUp() {
    Text& path = full.path;
    std::size_t root = 2;  // the separator after "X:"
    if (path.size() <= root + 1) return refuse(ErrorCode::badFileName, kAboveRoot);
    std::size_t previous = path.find_last_of("\\/", path.size() - 2);
    if (previous == Text::npos || previous < root) {
      return refuse(ErrorCode::badFileName, kAboveRoot);
    }
    path.resize(previous + 1);
    full.caseKept.resize(previous + 1);
    return true;
  }
};

// The rules, building until the first refusal.
PathBuilder buildPath(const Text& name, platform::HostFiles& files) {
  PathBuilder builder;
  std::size_t start = 0;
  char drive = 0;
  if (name.size() >= 2 && name[1] == ':') {
    drive = upperCaseByte(name[0]);
    start = 2;
  } else {
    drive = files.currentDrive();
  }
  if (!builder.append(Text{drive, ':'}, Text{drive, ':'})) return builder;
  if (start == name.size() || !platform::isPathSeparator(name[start])) {
    std::optional<std::string> folder = files.currentFolder(drive);
    if (!folder) {
      builder.refuse(ErrorCode::deviceUnavailable, "the current folder cannot be named");
      return builder;
    }
    Text inserted = "\\" + *folder;
    if (inserted.back() != '\\') inserted += '\\';
    if (!builder.append(inserted, inserted)) return builder;
  }

  for (;;) {
    std::size_t end = name.find_first_of("\\/", start);
    bool last = end == Text::npos;
    std::string_view component(name.data() + start, (last ? name.size() : end) - start);
    std::optional<std::string> upper = platform::dosComponentName(component);
    if (!upper) {
      builder.refuse(ErrorCode::badFileName, brokenRule(component));
      return builder;
    }
    if (*upper == "." || *upper == "..") {
      if (builder.full.path.size() + upper->size() > platform::kMaxFullPath) {
        builder.refuse(ErrorCode::badFileName, kTooLong);
        return builder;
      }
      if (*upper == ".." && !builder.stepUp()) return builder;
      if (last) break;
      start = end + 1;
      continue;
    }
    if (!builder.append(*upper, *platform::dosComponentName(component, true))) return builder;
    if (last) {
      builder.full.isPattern = platform::holdsWildcard(*upper);
      break;
    }
    if (!builder.append(Text(1, name[end]), Text(1, name[end]))) return builder;
    start = end + 1;
  }
  return builder;
}

}  // namespace

FullPath applyFileNameRules(const Text& name, platform::HostFiles& files, Place at) {
  PathBuilder built = buildPath(name, files);
  if (built.refusal) raise(built.refusal->code, at, std::move(built.refusal->detail));
  return std::move(built.full);
}

std::optional<FullPath> fullPathOf(const Text& name, platform::HostFiles& files) {
  PathBuilder built = buildPath(name, files);
  if (built.refusal) return std::nullopt;
  return std::move(built.full);
}

Text normalizePath(const Text& name, platform::HostFiles& files, Place at) {
  return applyFileNameRules(name, files, at).path;
}

bool samePath(const Text& left, const Text& right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (left[i] != right[i] &&
        !(platform::isPathSeparator(left[i]) && platform::isPathSeparator(right[i])))
      return false;
  }
  return true;
}

Text folderPart(const Text& fullPath) {
  std::size_t separator = fullPath.find_last_of("\\/");
  return separator == Text::npos ? fullPath : fullPath.substr(0, separator + 1);
}

}  // namespace vorn
