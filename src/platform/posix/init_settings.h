// SPDX-License-Identifier: MIT
#pragma once
// `vorn --init`: a settings file to start from, with the two folders it names.

#include <string>

namespace vorn::platform {

struct InitOutcome {
  bool written = false;
  // What was made (when written), or what stopped it, in one or more lines.
  std::string message;
};

// The settings file that `vorn --init` writes: the source folder ./in/, the output folder
// ./out/, the viewer vorn-view and `unpackerFolder`, one a line with CR LF ends, then a few
// lines that the program never reads.
std::string starterSettings(const std::string& unpackerFolder);

// In the host folder `folder`: makes in/ and out/ (folders already there are fine) and writes
// vorn.ini. Nothing is made when vorn.ini is there already, in any form.
InitOutcome initSettings(const std::string& folder, const std::string& unpackerFolder);

}  // namespace vorn::platform
