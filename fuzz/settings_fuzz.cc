// SPDX-License-Identifier: MIT
// Any settings file, read at the start of a whole run that gets no keys: the run comes to its
// end with an error report (the settings refused, or the input ending at the archive prompt),
// whatever the four values name.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "extractor/extractor.h"
#include "platform/headless_display.h"
#include "support/memory_files.h"
#include "support/recording_command_host.h"
#include "support/scripted_keys.h"
#include "system/machine.h"
#include "system/program_end.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test::MemoryFiles files;
  files.put("C:\\FUZZ\\VORN.INI", std::string(reinterpret_cast<const char*>(data), size));
  files.put("C:\\FUZZ\\ARCH.ZIP", "PK");
  platform::HeadlessDisplay display;
  test::ScriptedKeys keys;
  test::RecordingCommandHost commands;
  HostServices services{files, display, keys, commands};
  services.returnPause = std::chrono::milliseconds(0);
  Machine machine(services);
  runToEnd(machine, [&] { Extractor(machine).run(); });

  // The report stands a few rows above where the end left the cursor.
  bool reported = false;
  const int last = display.cursor().row;
  for (int row = std::max(1, last - 4); row <= last; ++row) {
    if (display.trimmedRow(row).find(" in module VORN14 ") != std::string::npos) reported = true;
  }
  if (!reported) std::abort();
  // Nothing runs but the unpacker, on a command line within the limit.
  for (const std::string& line : commands.commandLines()) {
    if (line.size() > 124 || line.find("pkunzip ") == std::string::npos) std::abort();
  }
  return 0;
}
