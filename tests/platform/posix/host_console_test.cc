// SPDX-License-Identifier: MIT
#include "platform/posix/host_console.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "platform/terminal_display.h"
#include "platform/unseen_display.h"

namespace vorn::platform {
namespace {

// Runs `child` in a new session (no controlling terminal) with the given standard handles,
// the parent's ends of them closed; its result is the child's exit code. A child that hangs
// is ended by the alarm.
template <typename Child>
pid_t spawnWith(int input, int output, std::initializer_list<int> parentEnds, Child child) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    // A child that kept its copy of the input pipe's write end would never see the end of that
    // input.
    for (int fd : parentEnds) ::close(fd);
    // A forked child does not lead a process group, which is what setsid needs to succeed.
    setsid();
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    // _exit skips the exit handlers and stdio buffers copied from the test process, which would
    // otherwise run or be flushed twice.
    _exit(child());
  }
  return pid;
}

// As spawnWith, with `terminal` (a pseudo-terminal's slave) as the controlling terminal.
template <typename Child>
pid_t spawnUnderTerminal(int terminal, int input, int output, std::initializer_list<int> parentEnds,
                         Child child) {
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    for (int fd : parentEnds) ::close(fd);
    setsid();
    // The terminal can be taken only by a session leader that has none, so this comes after
    // setsid. The code 90 lies apart from the small numbers that the child functions return.
    if (ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(90);
    dup2(input, STDIN_FILENO);
    dup2(output, STDOUT_FILENO);
    // Once the standard handles are in place the extra descriptor goes, so the child reaches the
    // terminal through its session and not through a leftover handle.
    if (terminal != input && terminal != output) ::close(terminal);
    _exit(child());
  }
  return pid;
}

// A normal end gives the exit code itself. An end by a signal gives 100 plus its number, so a
// child stopped by the alarm (SIGALRM, 14) gives 114.
int exitCodeOf(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// What arrives on `fd` within `ms`.
std::string readFor(int fd, int ms) {
  std::string got;
  pollfd entry{fd, POLLIN, 0};
  // The given time limits the wait for the first bytes; after that, 20 ms of silence ends the
  // reading. A closed far end also wakes poll, and read then gives 0 or an error, which leaves the
  // loop.
  while (poll(&entry, 1, ms) > 0) {
    char bytes[512];
    const ssize_t n = ::read(fd, bytes, sizeof bytes);
    if (n <= 0) break;
    got.append(bytes, static_cast<std::size_t>(n));
    ms = 20;  // the rest of what was sent together
  }
  return got;
}

TEST(HostConsole, WithoutATerminalAnUnseenDisplayAndTheStandardHandles) {
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  // The child answers with a different number for each failed check, because a gtest assertion
  // made in the forked copy would not reach the parent's result.
  const pid_t pid = spawnWith(in[0], out[1], {in[1], out[0]}, [] {
    SignalWatch signals;
    HostConsole console(signals);
    if (dynamic_cast<UnseenDisplay*>(&console.display()) == nullptr) return 1;
    if (console.display().width() != 80 || console.display().height() != 25) return 2;
    if (!console.inputRedirected() || !console.outputRedirected()) return 3;
    if (console.redirectedOutput() == nullptr) return 4;
    if (console.keys().waitKey() != Key{'k', 0}) return 5;
    console.redirectedOutput()->write("written\r\n");
    console.endConsole();
    return console.keys().waitKey() == std::nullopt ? 0 : 6;
  });
  ::close(in[0]);
  ::close(out[1]);
  // The pipe keeps the byte until the child reads it, so it does not matter how far the child has
  // come.
  ASSERT_EQ(::write(in[1], "k", 1), 1);
  ::close(in[1]);
  EXPECT_EQ(exitCodeOf(pid), 0);
  EXPECT_EQ(readFor(out[0], 1000), "written\r\n");
  ::close(out[0]);
}

TEST(HostConsole, ABatchRunLeavesItsControllingTerminalAlone) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int in[2], out[2];
  ASSERT_EQ(pipe(in), 0);
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = spawnUnderTerminal(slave, in[0], out[1], {master, in[1], out[0]}, [] {
    SignalWatch signals;
    HostConsole console(signals);
    if (dynamic_cast<UnseenDisplay*>(&console.display()) == nullptr) return 1;
    console.display().present();
    console.endConsole();
    return 0;
  });
  ::close(slave);
  ::close(in[0]);
  ::close(out[1]);
  ::close(in[1]);
  EXPECT_EQ(exitCodeOf(pid), 0);
  // Nothing may have reached the terminal, not even a cursor query, although the child called
  // present and endConsole.
  EXPECT_EQ(readFor(master, 300), "");
  ::close(out[0]);
  ::close(master);
}

TEST(HostConsole, WithOnlyOutputRedirectedTheControllingTerminalIsTheDisplay) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = spawnUnderTerminal(slave, slave, out[1], {master, out[0]}, [] {
    SignalWatch signals;
    HostConsole console(signals);
    if (dynamic_cast<TerminalDisplay*>(&console.display()) == nullptr) return 1;
    if (console.inputRedirected() || !console.outputRedirected()) return 2;
    console.endConsole();
    return 0;
  });
  ::close(slave);
  ::close(out[1]);
  // The test plays the terminal here: it waits for the cursor position query, ESC[6n, and then
  // answers with row 1, column 1.
  const std::string seen = readFor(master, 2000);
  EXPECT_NE(seen.find("\x1b[6n"), std::string::npos);
  ASSERT_EQ(::write(master, "\x1b[1;1R", 6), 6);
  EXPECT_EQ(exitCodeOf(pid), 0);
  ::close(out[0]);
  ::close(master);
}

TEST(HostConsole, OnATerminalTheTerminalDisplayAndItsKeys) {
  int master = -1, slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  // Both standard handles are the terminal, but spawnWith makes it no controlling terminal, so the
  // display has to be found through the handles.
  const pid_t pid = spawnWith(slave, slave, {master}, [] {
    SignalWatch signals;
    HostConsole console(signals);
    if (dynamic_cast<TerminalDisplay*>(&console.display()) == nullptr) return 1;
    if (console.inputRedirected() || console.outputRedirected()) return 2;
    if (console.redirectedOutput() != nullptr) return 3;
    // The position is the one the parent reports below: ESC[3;1R means row 3, column 1.
    if (console.display().cursor() != CellPosition{Row(3), Column(1)}) return 4;
    if (console.keys().waitKey() != Key{'z', 0x2C}) return 5;
    console.endConsole();
    return 0;
  });
  ::close(slave);
  std::string seen;
  // The query may arrive in pieces or after other output, so the pieces are joined before the
  // search. Two seconds without output end the loop, and the assertion after it then fails.
  while (seen.find("\x1b[6n") == std::string::npos) {
    const std::string more = readFor(master, 2000);
    if (more.empty()) break;
    seen += more;
  }
  ASSERT_NE(seen.find("\x1b[6n"), std::string::npos);
  // The report and the typed z go out in one write of 7 bytes, so the z that follows the R must be
  // kept as the next key and not be lost with the report.
  ASSERT_EQ(::write(master, "\x1b[3;1Rz", 7), 7);
  const std::string rest = readFor(master, 1000);
  EXPECT_EQ(exitCodeOf(pid), 0);
  // ESC[?25h makes the cursor visible, so the terminal is handed back with its cursor shown.
  EXPECT_NE(rest.find("\x1b[?25h"), std::string::npos);
  ::close(master);
}

}  // namespace
}  // namespace vorn::platform
