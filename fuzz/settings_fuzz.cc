// Any settings file, read at the start of a whole run that gets no keys: the run comes to its
// end with an error report (the settings refused, or the input ending at the archive prompt),
// whatever the four values name.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "extractor/extractor.h"
#include "platform/headless_display.h"
#include "platform/posix/posix_files.h"
#include "support/recording_command_host.h"
#include "support/scripted_keys.h"
#include "support/temp_folder.h"
#include "system/machine.h"
#include "system/program_end.h"

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static test::TempFolder folder;
  folder.write("vorn.ini", std::string(reinterpret_cast<const char*>(data), size));
  platform::PosixFiles files(folder.hostPath());
  platform::HeadlessDisplay display;
  test::ScriptedKeys keys;
  test::RecordingCommandHost commands;
  HostServices services{files, display, keys, commands};
  services.returnPause = std::chrono::milliseconds(0);
  Machine machine(services);
  runToEnd(machine, [&] { Extractor(machine).run(); });

  bool reported = false;
  for (int row = 1; row <= display.height(); ++row) {
    if (display.trimmedRow(row).find(" in module VORN14 ") != std::string::npos) reported = true;
  }
  if (!reported) std::abort();
  // Nothing runs but the unpacker, on a command line within the limit.
  for (const std::string& line : commands.commandLines()) {
    if (line.size() > 124 || line.find("pkunzip ") == std::string::npos) std::abort();
  }
  return 0;
}
