// SPDX-License-Identifier: MIT
#pragma once
// A command line as the program builds it: texts the operator wrote as commands, and paths the
// program formed, which the interpreter gets as the host paths they name.

#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/command_host.h"
#include "platform/host_files.h"

namespace vorn {

class CommandLine {
 public:
  // Shell text: a command as the operator wrote it (the viewer, the unpacker's folder), or
  // the program's own words and spaces. Handed over as it stands.
  CommandLine& command(Text text);
  // A path the program formed (a file or, ending in "\", a folder; empty for the current
  // folder). Handed over as the host path that an open of it reaches, quoted.
  CommandLine& path(Text dosPath);
  // A path for a command that also looks for the file with `extension` added when the name
  // has none, as an unpacker looks for its archive: where the path reaches no file and the
  // path with the extension reaches one, that file's host path is handed over, so that a
  // name typed without its extension finds the file under its alias too. The DOS text is the
  // path as formed.
  CommandLine& path(Text dosPath, Text extension);
  // A path the program formed whose file is known already (an entry a listing showed, found
  // again by its host name): handed over as `hostPath`, quoted, however the folder's DOS
  // names have moved since. The DOS text is the path as formed.
  CommandLine& knownPath(Text dosPath, std::string hostPath);

  // The line as DOS text: every part end to end ("Illegal function call" past the longest
  // Text).
  Text dosText(Place at = Place::current()) const;
  // Both forms. A path that names no host path (a folder on the way missing, a name the rules
  // refuse, a pattern) is handed over as the program formed it, quoted all the same: the
  // command then finds nothing there, and nothing in it is ever shell syntax.
  platform::CommandText resolved(platform::HostFiles& files, Place at = Place::current()) const;

 private:
  struct Part {
    Text text;
    bool isPath = false;
    Text extension;  // tried when the path reaches no file and its name has none
    std::optional<std::string> hostPath;  // known already
  };
  std::vector<Part> parts_;
};

}  // namespace vorn
