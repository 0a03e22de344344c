// SPDX-License-Identifier: MIT
#include "system/command_line.h"

#include <optional>
#include <string>

#include "platform/shell_quoting.h"
#include "textfile/path_rules.h"

namespace vorn {
namespace {

// Whether a full path (no wildcards) names a file that is there, hidden or not.
bool isThere(const FullPath& full, platform::HostFiles& files) {
  platform::DirectorySearch search;
  return files.findFirst(full.path, 0, search).ok();
}

// Whether the last component of a full path has an extension.
bool hasExtension(const Text& fullPath) {
  const std::size_t name = fullPath.find_last_of("\\/");
  return fullPath.find('.', name == Text::npos ? 0 : name + 1) != Text::npos;
}

// The host path an open of `dosPath` reaches, or the text itself where there is none; a
// missing file whose name has no extension is looked for with `extension` added first.
std::string hostPathFor(const Text& dosPath, const Text& extension, platform::HostFiles& files) {
  std::optional<FullPath> full = fullPathOf(dosPath, files);
  if (!full || full->isPattern) return dosPath;
  if (!extension.empty() && !hasExtension(full->path) && !isThere(*full, files)) {
    std::optional<FullPath> extended = fullPathOf(dosPath + extension, files);
    if (extended && !extended->isPattern && isThere(*extended, files)) full = extended;
  }
  std::optional<std::string> host = files.openedHostPath(full->path, full->caseKept);
  return host ? *host : dosPath;
}

}  // namespace

CommandLine& CommandLine::command(Text text) {
  parts_.push_back({std::move(text), false, {}, {}});
  return *this;
}

CommandLine& CommandLine::path(Text dosPath) {
  parts_.push_back({std::move(dosPath), true, {}, {}});
  return *this;
}

CommandLine& CommandLine::path(Text dosPath, Text extension) {
  parts_.push_back({std::move(dosPath), true, std::move(extension), {}});
  return *this;
}

CommandLine& CommandLine::knownPath(Text dosPath, std::string hostPath) {
  parts_.push_back({std::move(dosPath), true, {}, std::move(hostPath)});
  return *this;
}

Text CommandLine::dosText(Place at) const {
  Text line;
  for (const Part& part : parts_) line = joinText(line, part.text, at);
  return line;
}

platform::CommandText CommandLine::resolved(platform::HostFiles& files, Place at) const {
  platform::CommandText line{.dos = dosText(at), .host = {}};
  for (const Part& part : parts_) {
    if (!part.isPath) {
      line.host += part.text;
    } else {
      line.host += platform::shellQuoted(
          part.hostPath ? *part.hostPath : hostPathFor(part.text, part.extension, files));
    }
  }
  return line;
}

}  // namespace vorn
