// SPDX-License-Identifier: MIT
#include "platform/posix/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/terminal_keys.h"

namespace vorn::platform {
namespace {

// A pseudo-terminal: the program's side is `slave`, the test plays the terminal on `master`.
class PseudoTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // The mode is saved before a Terminal touches it, as the measure for what the tests expect to
    // get back.
    ASSERT_EQ(tcgetattr(slave, &normal), 0);
  }
  void TearDown() override {
    ::close(master);
    ::close(slave);
  }
  // Waits up to timeoutMs for the first bytes, then collects until 50 ms pass in silence, so
  // output that arrives in several pieces comes back whole. An empty result means that nothing
  // came in time.
  std::string readMaster(int timeoutMs = 1000) {
    std::string got;
    pollfd entry{master, POLLIN, 0};
    while (poll(&entry, 1, timeoutMs) > 0) {
      char bytes[256];
      const ssize_t n = ::read(master, bytes, sizeof bytes);
      if (n <= 0) break;
      got.append(bytes, static_cast<std::size_t>(n));
      timeoutMs = 50;
    }
    return got;
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  int master = -1, slave = -1;
  termios normal{};
  // A member, so it outlives each Terminal that a test body creates on it.
  SignalWatch signals;
};

TEST_F(PseudoTerminal, RawModeAndBackAreOneSymmetricPair) {
  Terminal terminal(slave, slave, {}, signals);
  terminal.enterRawMode();
  termios raw{};
  ASSERT_EQ(tcgetattr(slave, &raw), 0);
  // With these flags cleared, input arrives without waiting for a line end, is not echoed, and
  // Ctrl-C raises no signal.
  EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  // ICRNL would turn a typed CR into LF, and IXON would swallow Ctrl-S and Ctrl-Q.
  EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
  EXPECT_EQ(raw.c_oflag & OPOST, 0u);
  EXPECT_EQ(raw.c_cc[VMIN], 1);
  terminal.restoreMode();
  termios back{};
  ASSERT_EQ(tcgetattr(slave, &back), 0);
  EXPECT_EQ(back.c_lflag, normal.c_lflag);
  EXPECT_EQ(back.c_iflag, normal.c_iflag);
  EXPECT_EQ(back.c_oflag, normal.c_oflag);
}

// restoreMode is not called here, so the destructor alone must undo raw mode.
TEST_F(PseudoTerminal, DestructionGivesTheNormalModeBack) {
  {
    Terminal terminal(slave, slave, {}, signals);
    terminal.enterRawMode();
  }
  termios back{};
  ASSERT_EQ(tcgetattr(slave, &back), 0);
  EXPECT_EQ(back.c_lflag, normal.c_lflag);
}

TEST_F(PseudoTerminal, TypedInputSurvivesTheModeSwitches) {
  Terminal terminal(slave, slave, {}, signals);
  terminal.enterRawMode();
  type("abc");
  ASSERT_EQ(readMaster(100), "");  // no echo in raw mode
  // Both switches happen while "abc" is unread. Changing the mode with TCSAFLUSH would throw these
  // bytes away.
  terminal.restoreMode();
  terminal.enterRawMode();
  std::string got;
  EXPECT_EQ(terminal.read(got, 1000), ReadOutcome::bytes);
  EXPECT_EQ(got, "abc");
}

TEST_F(PseudoTerminal, WritesAreHeldUntilFlushAndGoOutUntranslated) {
  Terminal terminal(slave, slave, {}, signals);
  terminal.enterRawMode();
  // In the normal mode the terminal driver would send "\r\n" for this line feed.
  terminal.write("one\ntwo");
  EXPECT_EQ(readMaster(100), "");
  terminal.flush();
  EXPECT_EQ(readMaster(), "one\ntwo");
}

TEST_F(PseudoTerminal, ReadTimesOutThenGivesWhatCame) {
  Terminal terminal(slave, slave, {}, signals);
  terminal.enterRawMode();
  std::string got;
  EXPECT_EQ(terminal.read(got, 20), ReadOutcome::timedOut);
  type("\x03\r");
  EXPECT_EQ(terminal.read(got, 1000), ReadOutcome::bytes);
  EXPECT_EQ(got, "\x03\r");  // Ctrl-C is a byte, CR stays CR
}

TEST_F(PseudoTerminal, SizeIsTheTerminalsWindow) {
  winsize ws{};
  ws.ws_row = 30;
  ws.ws_col = 100;
  // Both sides share one window size, so setting it on the master is what the slave sees: 30 rows,
  // 100 columns.
  ASSERT_EQ(ioctl(master, TIOCSWINSZ, &ws), 0);
  Terminal terminal(slave, slave, {}, signals);
  EXPECT_EQ(terminal.size(), (TerminalSize{30, 100}));
}

TEST_F(PseudoTerminal, CursorQueryThroughARealTerminalKeepsTypedKeys) {
  Terminal terminal(slave, slave, {}, signals);
  terminal.enterRawMode();
  TerminalKeys keys(terminal);
  // The thread plays the terminal: it collects output until the query has come, then answers ESC [
  // 7 ; 12 R in two pieces with a pause between. TerminalKeys must join the pieces into row 7,
  // column 12, and keep the 'x' before and the 'y' after the answer as keys.
  std::thread answering([&] {
    std::string seen;
    while (seen.find("\x1b[6n") == std::string::npos) seen += readMaster();
    type("x\x1b[7");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    type(";12Ry");
  });
  const auto position = keys.askCursorPosition(2000);
  // Joined before the results are checked, so the thread no longer uses the fixture.
  answering.join();
  EXPECT_EQ(position, (CellPosition{Row(7), Column(12)}));
  EXPECT_EQ(keys.waitKey(), (Key{'x', 0x2D}));
  EXPECT_EQ(keys.waitKey(), (Key{'y', 0x15}));
}

TEST_F(PseudoTerminal, SilentTerminalMeansNoPositionAfterTheTimeout) {
  Terminal terminal(slave, slave, {}, signals);
  terminal.enterRawMode();
  TerminalKeys keys(terminal);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(keys.askCursorPosition(100), std::nullopt);
  // The bound is 10 ms below the timeout, to leave slack for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
  EXPECT_EQ(readMaster(), "\x1b[6n");
}

TEST_F(PseudoTerminal, EscAloneThroughARealTerminal) {
  Terminal terminal(slave, slave, {}, signals);
  terminal.enterRawMode();
  TerminalKeys keys(terminal);
  // ESC may also begin a longer sequence, so it counts as a key of its own only because nothing
  // follows it.
  type("\x1b");
  EXPECT_EQ(keys.waitKey(), (Key{27, 0x01}));
}

TEST_F(PseudoTerminal, HangUpEndsTheKeys) {
  Terminal terminal(slave, slave, {}, signals);
  terminal.enterRawMode();
  TerminalKeys keys(terminal);
  type("q");
  EXPECT_EQ(keys.waitKey(), (Key{'q', 0x10}));
  ::close(master);
  // Keeps TearDown from closing this descriptor number a second time.
  master = -1;
  EXPECT_EQ(keys.waitKey(), std::nullopt);
}

}  // namespace
}  // namespace vorn::platform
