// SPDX-License-Identifier: MIT
#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace vorn::platform {
namespace {

// Connects the run to its terminal: open picks the descriptors, write gathers bytes until flush or
// the limit sends them, and read waits through the signal watch, so an ending signal can reach it.
// Raw mode is entered and left around the run's use of the terminal, with the first mode found
// kept for going back.
constexpr std::size_t kFlushAt = 16 * 1024;

int openTty(int flags) {
  return ::open("/dev/tty", flags | O_NOCTTY | O_CLOEXEC);
}

void setMode(int fd, const termios& mode) {
  while (tcsetattr(fd, TCSADRAIN, &mode) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::unique_ptr<Terminal> Terminal::open(SignalWatch& signals) {
  std::vector<int> owned;
  int output = STDOUT_FILENO;
  if (!isatty(STDOUT_FILENO)) {
    // Opened for both directions, since input falls back to this same descriptor when standard
    // input is no terminal.
    output = openTty(O_RDWR);
    if (output < 0) return nullptr;
    owned.push_back(output);
  }
  int input = output;
  if (isatty(STDIN_FILENO)) {
    input = STDIN_FILENO;
  } else if (owned.empty()) {
    // Standard input is redirected; the terminal's answers still come from the terminal.
    const int tty = openTty(O_RDONLY);
    if (tty >= 0) {
      owned.push_back(tty);
      input = tty;
    }
  }
  return std::make_unique<Terminal>(input, output, std::move(owned), signals);
}

Terminal::Terminal(int inputFd, int outputFd, std::vector<int> owned, SignalWatch& signals)
    : inputFd_(inputFd), outputFd_(outputFd), owned_(std::move(owned)), signals_(signals) {}

Terminal::~Terminal() {
  // What is still held was written for raw mode, so it goes out before the mode changes.
  flush();
  restoreMode();
  for (int fd : owned_) ::close(fd);
}

void Terminal::write(std::string_view bytes) {
  pending_.append(bytes);
  if (pending_.size() >= kFlushAt) flush();
}

void Terminal::flush() {
  // A terminal that is gone loses what it would have shown.
  signals_.writeAll(outputFd_, pending_);
  pending_.clear();
}

ReadOutcome Terminal::read(std::string& into, int timeoutMs) {
  switch (signals_.waitReadable(inputFd_, timeoutMs)) {
    case SignalWatch::Wait::timedOut:
      return ReadOutcome::timedOut;
    case SignalWatch::Wait::interrupted:
      return ReadOutcome::interrupted;
    case SignalWatch::Wait::ready:
      break;
  }
  char buffer[4096];
  const ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return ReadOutcome::bytes;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return ReadOutcome::interrupted;
  return ReadOutcome::ended;
}

TerminalSize Terminal::size() {
  winsize ws{};
  if (ioctl(outputFd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {};
  return {ws.ws_row, ws.ws_col};
}

bool Terminal::takeResized() {
  return signals_.takeResized();
}

void Terminal::enterRawMode() {
  if (raw_) return;
  // The mode is read once only: entering again after a command starts from the first mode, not
  // from what the command left. If it cannot be read, raw_ stays 0 and restoreMode does nothing.
  if (!haveNormal_) {
    if (tcgetattr(outputFd_, &normal_) != 0) return;
    haveNormal_ = true;
  }
  termios raw = normal_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // a line feed is a line feed, as on the PC
  raw.c_cflag |= CS8;
  // A read returns as soon as one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  setMode(outputFd_, raw);
  raw_ = 1;
}

void Terminal::restoreMode() {
  if (!raw_) return;
  setMode(outputFd_, normal_);
  raw_ = 0;
}

}  // namespace vorn::platform
