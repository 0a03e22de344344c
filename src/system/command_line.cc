// SPDX-License-Identifier: MIT
#include "system/command_line.h"

#include <optional>
#include <string>

#include "platform/shell_quoting.h"
#include "textfile/path_rules.h"

namespace vorn {
namespace {

// The host path an open of `dosPath` reaches, or the text itself where there is none.
std::string hostPathFor(const Text& dosPath, platform::HostFiles& files) {
  std::optional<FullPath> full = fullPathOf(dosPath, files);
  if (!full || full->isPattern) return dosPath;
  std::optional<std::string> host = files.openedHostPath(full->path, full->caseKept);
  return host ? *host : dosPath;
}

}  // namespace

CommandLine& CommandLine::command(Text text) {
  parts_.push_back({std::move(text), false});
  return *this;
}

CommandLine& CommandLine::path(Text dosPath) {
  parts_.push_back({std::move(dosPath), true});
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
    line.host += part.isPath ? platform::shellQuoted(hostPathFor(part.text, files)) : part.text;
  }
  return line;
}

}  // namespace vorn
