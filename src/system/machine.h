// SPDX-License-Identifier: MIT
#pragma once
// Everything one run owns: the host services it was given and the program's own state on
// top of them. A test builds its own machine from doubles.

#include <chrono>
#include <functional>

#include "console/keyboard.h"
#include "console/screen.h"
#include "platform/host_files.h"
#include "textfile/channel_table.h"
#include "textfile/output_statement.h"

namespace vorn {

namespace platform {
class ByteSink;
class CommandHost;
class Display;
class HostFiles;
class KeySource;
class TextReader;
}  // namespace platform

struct HostServices {
  platform::HostFiles& files;
  platform::Display& display;
  platform::KeySource& keys;
  platform::CommandHost& commands;
  platform::ByteSink* redirectedOutput = nullptr;  // null when standard output is the console
  bool inputRedirected = false;
  // The pause before the return prompt waits for its key.
  std::chrono::milliseconds returnPause{300};
  // Takes a line for standard error that does not end the run, without its line end; null
  // drops it. The screen and the transcript never hold it.
  std::function<void(const Text&)> notice = nullptr;
  // What the headers and titles of the forward file are taken as; null: code page 437.
  const platform::TextReader* texts = nullptr;
};

struct Machine {
  explicit Machine(const HostServices& host)
      : host(host),
        channels(host.files),
        screen(host.display, host.redirectedOutput),
        output(channels, screen),
        // A key that had to be waited for gave other programs time to change the files.
        keyboard(screen, host.keys, host.inputRedirected,
                 [&files = host.files] { files.waitBlocked(); }) {}

  HostServices host;
  ChannelTable channels;
  Screen screen;
  OutputStatement output;
  Keyboard keyboard;
};

}  // namespace vorn
