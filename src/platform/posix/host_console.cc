// SPDX-License-Identifier: MIT
#include "platform/posix/host_console.h"

#include <unistd.h>

#include "platform/posix/locale_characters.h"
#include "platform/posix/stream_keys.h"
#include "platform/posix/terminal.h"
#include "platform/terminal_display.h"
#include "platform/terminal_keys.h"
#include "platform/unseen_display.h"

namespace vorn::platform {

HostConsole::HostConsole(SignalWatch& signals)
    : signals_(signals),
      endingWork_(signals.addEndingWork([this] { endConsole(); })),
      handles_(probeStandardHandles()),
      output_(std::make_unique<StandardOutput>(STDOUT_FILENO, signals)) {
  // A batch run (standard input and output both redirected) never draws on the terminal
  // of the shell that started it.
  if (!handles_.inputRedirected || !handles_.outputRedirected) terminal_ = Terminal::open(signals);
  if (terminal_) {
    terminalKeys_ = std::make_unique<TerminalKeys>(*terminal_);
    characters_ = std::make_unique<LocaleCharacters>();
    display_ = std::make_unique<TerminalDisplay>(*terminal_, *terminalKeys_, characters_.get());
    // A resize interrupts the key wait: the screen is drawn again at once.
    terminalKeys_->setInterruptAction([this] { display_->present(); });
  } else {
    display_ = std::make_unique<UnseenDisplay>(80, 25);
  }
  if (terminalKeys_ && !handles_.inputRedirected) {
    keys_ = terminalKeys_.get();
  } else {
    streamKeys_ = std::make_unique<StreamKeys>(STDIN_FILENO, signals);
    keys_ = streamKeys_.get();
  }
}

HostConsole::~HostConsole() {
  signals_.removeEndingWork(endingWork_);
  endConsole();
}

void HostConsole::endConsole() {
  output_->flush();
  if (display_) {
    display_->shutDown();
  } else if (terminal_) {
    // Ended while the display was being set up (its cursor asked): only the mode was taken.
    terminal_->flush();
    terminal_->restoreMode();
  }
}

}  // namespace vorn::platform
