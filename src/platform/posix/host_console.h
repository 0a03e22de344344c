// SPDX-License-Identifier: MIT
#pragma once
// The console of one run as the host gives it: the display, the keys and the redirected
// output, chosen by what the standard handles are. The display is the terminal on standard
// output, else (standard output alone redirected) the controlling terminal, else (a batch
// run, both redirected, or no terminal) an unseen display of 80x25; keys come from the
// terminal unless standard input is redirected.

#include <memory>

#include "platform/byte_sink.h"
#include "platform/display.h"
#include "platform/key_source.h"
#include "platform/posix/signals.h"
#include "platform/posix/standard_streams.h"

namespace vorn::platform {

class LocaleCharacters;
class Terminal;
class TerminalKeys;
class StreamKeys;

class HostConsole {
 public:
  // Takes the terminal over (raw mode, its cursor position asked), clearing nothing. Until
  // it is destroyed, an ending signal runs endConsole().
  explicit HostConsole(SignalWatch& signals);
  ~HostConsole();
  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

  Display& display() { return *display_; }
  KeySource& keys() { return *keys_; }
  // Standard output when it is redirected; null when it is the terminal.
  ByteSink* redirectedOutput() { return handles_.outputRedirected ? output_.get() : nullptr; }
  bool inputRedirected() const { return handles_.inputRedirected; }
  // Whether the display is drawn on a terminal (else the run is a batch run, or has none).
  bool drawsOnTerminal() const { return terminal_ != nullptr; }
  bool outputRedirected() const { return handles_.outputRedirected; }

  // The console's part of an ending forced by a signal: redirected output written out, the
  // terminal in its normal mode with its cursor shown, the last screen left visible.
  void endConsole();

 private:
  SignalWatch& signals_;
  SignalWatch::WorkId endingWork_;
  StandardHandles handles_;
  std::unique_ptr<StandardOutput> output_;
  std::unique_ptr<Terminal> terminal_;
  std::unique_ptr<LocaleCharacters> characters_;
  std::unique_ptr<TerminalKeys> terminalKeys_;
  std::unique_ptr<StreamKeys> streamKeys_;
  std::unique_ptr<Display> display_;
  KeySource* keys_ = nullptr;
};

}  // namespace vorn::platform
