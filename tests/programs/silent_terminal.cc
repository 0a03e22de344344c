// SPDX-License-Identifier: MIT
// Runs a program on a pseudo-terminal of 80x25 that never answers, and sends it a signal as
// soon as it asks the terminal where its cursor is. Then says how the program ended, whether
// the terminal's modes are those it had before and whether the cursor was left shown.
//
//   silent_terminal SIGNAL PROGRAM [ARGUMENT...]
//
// Prints three lines: "status: signal N" or "status: exit N" (or "status: hung"),
// "modes: kept" or "modes: changed", "cursor: shown" or "cursor: hidden".

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: silent_terminal SIGNAL PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const int signal = std::atoi(argv[1]);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 2;
  const char* slaveName = ptsname(master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(master, TIOCSWINSZ, &size);
  // Held open here too: the modes can be read after the program has gone.
  const int slave = open(slaveName, O_RDWR | O_NOCTTY);
  termios before{};
  if (slave < 0 || tcgetattr(slave, &before) != 0) return 2;

  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int own = open(slaveName, O_RDWR);  // the controlling terminal of the new session
    if (own < 0) _exit(127);
    dup2(own, 0);
    dup2(own, 1);
    dup2(own, 2);
    for (int fd = 3; fd < 64; ++fd) close(fd);
    execvp(argv[2], argv + 2);
    _exit(127);
  }

  std::string output;
  bool sent = false;
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    pollfd entry{master, POLLIN, 0};
    if (poll(&entry, 1, 20) > 0) {
      char bytes[4096];
      const ssize_t n = read(master, bytes, sizeof bytes);
      if (n > 0) output.append(bytes, static_cast<std::size_t>(n));
    }
    if (!sent && output.find("\x1b[6n") != std::string::npos) {
      kill(child, signal);
      sent = true;
    }
    ended = waitpid(child, &status, WNOHANG) == child;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    std::puts("status: hung");
  } else if (WIFSIGNALED(status)) {
    std::printf("status: signal %d\n", WTERMSIG(status));
  } else {
    std::printf("status: exit %d\n", WEXITSTATUS(status));
  }
  termios after{};
  tcgetattr(slave, &after);
  std::puts(sameModes(before, after) ? "modes: kept" : "modes: changed");
  const std::size_t hidden = output.rfind("\x1b[?25l");
  const std::size_t shown = output.rfind("\x1b[?25h");
  const bool cursorHidden =
      hidden != std::string::npos && (shown == std::string::npos || shown < hidden);
  std::puts(cursorHidden ? "cursor: hidden" : "cursor: shown");
  return 0;
}
