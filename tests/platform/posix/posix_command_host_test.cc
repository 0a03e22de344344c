// SPDX-License-Identifier: MIT
#include "platform/posix/posix_command_host.h"

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "support/emulation.h"
#include "support/temp_folder.h"

namespace vorn::platform {
namespace {

using test::TempFolder;

// Checks how PosixCommandHost picks an interpreter, runs a line in a child process and waits for
// it, and how endChild stops such a child. The tests give the host an environment of their own and
// let the child write files in a temporary folder, which are read back as evidence. The host's
// hook runs in the parent during the wait, so the later tests use it to watch the child, end it or
// throw. Signal handlers are set for one test and put back after it.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
  // The temporary stream closes the file at the end of this statement. That matters for scripts
  // run afterwards, since Linux refuses to execute a file that is still open for writing.
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

// Runs a line whose DOS and host texts are the same; gives how the start went.
SpawnOutcome runLine(CommandHost& host, const std::string& line) {
  return host.runInterpreter({.dos = line, .host = line}).spawn;
}

// An environment of our own, so that no test depends on or changes the process's.
class Environment {
 public:
  Environment(std::initializer_list<std::string> variables) : variables_(variables) {
    // The pointers lead into the strings held by variables_, so they are taken after the strings
    // are stored and hold as long as those stay unchanged. The null pointer ends the array, as in
    // environ.
    for (std::string& variable : variables_) pointers_.push_back(variable.data());
    pointers_.push_back(nullptr);
  }
  char* const* get() { return pointers_.data(); }

 private:
  std::vector<std::string> variables_;
  std::vector<char*> pointers_;
};

TEST(InterpreterPath, OnlyTheExactNameCounts) {
  struct Case {
    std::initializer_list<std::string> variables;
    std::string path;
  };
  // The name must match in case and length, and the first of two entries wins. The value is taken
  // as it stands, with its spaces and any further "=". An empty value stays empty and does not
  // become /bin/sh.
  const Case cases[] = {
      {{}, "/bin/sh"},
      {{"PATH=/usr/bin"}, "/bin/sh"},
      {{"PATH=/usr/bin", "COMSPEC=/opt/dos/command"}, "/opt/dos/command"},
      {{"comspec=/opt/x"}, "/bin/sh"},
      {{"ComSpec=/opt/x"}, "/bin/sh"},
      {{"COMSPEC =/opt/x"}, "/bin/sh"},
      {{"COMSPECX=/opt/x"}, "/bin/sh"},
      {{"XCOMSPEC=/opt/x"}, "/bin/sh"},
      {{"COMSPEC"}, "/bin/sh"},
      {{"COMSPEC=/first", "COMSPEC=/second"}, "/first"},
      {{"COMSPEC=  /a b= "}, "  /a b= "},
      {{"COMSPEC="}, ""},
  };
  for (const Case& c : cases) {
    Environment environment(c.variables);
    EXPECT_EQ(interpreterPath(environment.get()), c.path)
        << (c.variables.size() > 0 ? *c.variables.begin() : "(empty)");
  }
  EXPECT_EQ(interpreterPath(nullptr), "/bin/sh");
}

TEST(SpawnOutcomeOf, MemoryShortageIsToldApart) {
  EXPECT_EQ(spawnOutcomeOf(0), SpawnOutcome::started);
  // fork gives EAGAIN when a process limit is reached, and that counts as a shortage of memory;
  // running out of descriptors, EMFILE, does not.
  for (int error : {ENOMEM, EAGAIN}) {
    EXPECT_EQ(spawnOutcomeOf(error), SpawnOutcome::notEnoughMemory) << error;
  }
  for (int error : {ENOENT, EACCES, ENOEXEC, ENOTDIR, EMFILE, ELOOP, ENAMETOOLONG}) {
    EXPECT_EQ(spawnOutcomeOf(error), SpawnOutcome::cannotStart) << error;
  }
}

TEST(PosixCommandHost, WithoutComspecTheShellRunsTheLineUnchanged) {
  TempFolder folder;
  // The lower-case comspec names a path that does not exist, so the start would fail if it were
  // taken for COMSPEC.
  Environment environment({"PATH=/usr/bin:/bin", "comspec=/nowhere/command"});
  PosixCommandHost host(environment.get());
  // printf repeats its format for each argument, so the three bars show three arguments, with the
  // quotes resolved by the shell and the inner double spaces kept.
  std::string line = "printf '%s|' \"a  b\" 'c\"d'   'e  f' > " + folder.host("out");
  EXPECT_EQ(runLine(host, line), SpawnOutcome::started);
  EXPECT_EQ(readFile(folder.host("out")), "a  b|c\"d|e  f|");
}

TEST(PosixCommandHost, ComspecGetsDashCAndTheLineOrNothingForTheEmptyLine) {
  TempFolder folder;
  std::string recorder = folder.host("recorder");
  // The recorder writes the number of its arguments and then each one in brackets. The newline
  // passed with "args" ends the script line; the shell does not take it as part of the file name.
  writeFile(recorder,
            "#!/bin/sh\n"
            "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > " +
                folder.host("args\n"),
            0755);
  Environment environment({"PATH=/usr/bin:/bin", "COMSPEC=" + recorder});
  PosixCommandHost host(environment.get());

  struct Case {
    std::string line;
    std::string arguments;
  };
  const std::string longest(124, 'x');
  const Case cases[] = {
      {"", "0\n"},
      {"dir", "2\n[-c]\n[dir]\n"},
      {"  pkunzip \"A B.ZIP\" 'c:\\fwd\\'  ", "2\n[-c]\n[  pkunzip \"A B.ZIP\" 'c:\\fwd\\'  ]\n"},
      {"VER \x82\xa0", "2\n[-c]\n[VER \x82\xa0]\n"},
      {longest, "2\n[-c]\n[" + longest + "]\n"},
  };
  for (const Case& c : cases) {
    // Without this, a run that recorded nothing could pass on the file of the case before;
    // readFile gives an empty string for a missing file.
    std::filesystem::remove(folder.host("args"));
    EXPECT_EQ(runLine(host, c.line), SpawnOutcome::started) << c.line;
    EXPECT_EQ(readFile(folder.host("args")), c.arguments) << c.line;
  }
}

TEST(PosixCommandHost, AnInterpreterThatCannotRunIsKnownToTheParent) {
  if (!test::emulator().empty()) {
    GTEST_SKIP() << "under " << test::emulator() << ": " << test::kFailedExecUnseen;
  }
  TempFolder folder;
  writeFile(folder.host("plain"), "echo not marked runnable\n", 0644);
  // A runnable text without a "#!" line fails in execve with ENOEXEC. Functions such as execvp
  // would then hand it to the shell, and the file "ran" would give that away.
  writeFile(folder.host("noheader"), "echo hi > " + folder.host("ran\n"), 0755);
  writeFile(folder.host("badbinary"),
            "\x7f"
            "ELF garbage",
            0755);
  std::filesystem::create_directory(folder.host("sub"));
  const std::string paths[] = {
      folder.host("missing"),
      folder.host("plain"),
      folder.host("noheader"),
      folder.host("badbinary"),
      folder.host("sub"),
      folder.host("missing/x"),
      "",
  };
  for (const std::string& path : paths) {
    Environment environment({"COMSPEC=" + path});
    PosixCommandHost host(environment.get());
    EXPECT_EQ(runLine(host, "echo hi > " + folder.host("ran")), SpawnOutcome::cannotStart) << path;
    EXPECT_FALSE(std::filesystem::exists(folder.host("ran"))) << path;
  }
}

// The signal handlers of these tests only count; nothing else can be done from a handler.
volatile sig_atomic_t interruptsSeen = 0;
volatile sig_atomic_t user1Seen = 0;
void countInterrupt(int) {
  interruptsSeen = interruptsSeen + 1;
}
void countUser1(int) {
  user1Seen = user1Seen + 1;
}

class SignalSetting {
 public:
  // The old action is saved here and put back by the destructor, so several settings in one test
  // are undone in reverse order. No flags are set, so a caught signal interrupts a waiting call.
  SignalSetting(int signal, void (*handler)(int)) : signal_(signal) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &saved_);
  }
  ~SignalSetting() { sigaction(signal_, &saved_, nullptr); }

 private:
  int signal_;
  struct sigaction saved_ {};
};

void (*handlerOf(int signal))(int) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return current.sa_handler;
}

// The masks in /proc are hexadecimal. A field that is not found gives a mask with all bits set,
// which fails the checks that expect zero bits.
std::uint64_t statusMask(const std::string& status, const std::string& field) {
  std::size_t at = status.find(field + ":");
  if (at == std::string::npos) return ~std::uint64_t{0};
  return std::stoull(status.substr(at + field.size() + 1), nullptr, 16);
}

// Signal 1 is the lowest bit of the mask, so SIGINT, number 2, gives 1 << 1 = 2.
std::uint64_t bit(int signal) {
  return std::uint64_t{1} << (signal - 1);
}

TEST(PosixCommandHost, TheChildOwnsInterruptsAndStartsWithDefaultsAndNothingBlocked) {
  TempFolder folder;
  SignalSetting ownInterrupt(SIGINT, countInterrupt);
  SignalSetting ownQuit(SIGQUIT, countInterrupt);
  // Set before the host is constructed, so it counts as inherited from the invoker, and the child
  // must still ignore it.
  SignalSetting invokerIgnored(SIGUSR2, SIG_IGN);
  Environment environment({"PATH=/usr/bin:/bin"});
  PosixCommandHost host(environment.get());
  // Set after the host is constructed, so it is the program's own choice, and the child must start
  // with the default instead. Moving this line above the host would change what is tested.
  SignalSetting programIgnored(SIGPIPE, SIG_IGN);
  sigset_t blocked, saved;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  // The child would inherit this blocked signal; its SigBlk mask must nevertheless be zero.
  sigprocmask(SIG_BLOCK, &blocked, &saved);

  interruptsSeen = 0;
  // $PPID is this test process, so both signals arrive while the host waits. The exec keeps the
  // process the host started, so the status file describes that child and not a further one.
  SpawnOutcome outcome =
      runLine(host, "kill -INT $PPID; kill -QUIT $PPID; exec cat /proc/self/status > " +
                        folder.host("status"));
  sigprocmask(SIG_SETMASK, &saved, nullptr);

  EXPECT_EQ(outcome, SpawnOutcome::started);
  // The handlers are installed, yet neither signal may reach them while the child runs; the next
  // checks show that they are back in place afterwards.
  EXPECT_EQ(interruptsSeen, 0);
  EXPECT_EQ(handlerOf(SIGINT), countInterrupt);
  EXPECT_EQ(handlerOf(SIGQUIT), countInterrupt);
  std::string status = readFile(folder.host("status"));
  std::uint64_t ignored = statusMask(status, "SigIgn");
  EXPECT_EQ(ignored & (bit(SIGINT) | bit(SIGQUIT) | bit(SIGPIPE)), 0u) << status;
  EXPECT_NE(ignored & bit(SIGUSR2), 0u) << status;
  EXPECT_EQ(statusMask(status, "SigBlk"), 0u) << status;
}

TEST(PosixCommandHost, TheHookIsCalledOnceTheChildRunsAndAtEveryInterruptedWait) {
  // With SA_RESTART the kernel resumes an interrupted waitpid without returning to the caller, so
  // both kinds of handler are tried: the hook must be called either way.
  for (int flags : {0, SA_RESTART}) {
    TempFolder folder;
    struct sigaction action {};
    action.sa_handler = countUser1;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    struct sigaction saved {};
    sigaction(SIGUSR1, &action, &saved);

    std::vector<pid_t> hookCalls;
    std::vector<bool> childAlive;
    Environment environment({"PATH=/usr/bin:/bin"});
    PosixCommandHost host(environment.get(), [&](pid_t child) {
      hookCalls.push_back(child);
      // With WNOHANG, waitpid gives 0 while the child still runs, so this records that the hook
      // was not called after its end.
      childAlive.push_back(waitpid(child, nullptr, WNOHANG) == 0);
    });
    user1Seen = 0;
    SpawnOutcome outcome = runLine(
        host, "sleep 0.1; kill -USR1 $PPID; sleep 0.1; kill -USR1 $PPID; sleep 0.1; echo ended > " +
                  folder.host("out"));
    sigaction(SIGUSR1, &saved, nullptr);

    EXPECT_EQ(outcome, SpawnOutcome::started) << flags;
    EXPECT_EQ(readFile(folder.host("out")), "ended\n") << flags;
    EXPECT_EQ(user1Seen, 2) << flags;
    // One call once the child runs, and one for each of the two signals: 1 + 2 = 3.
    EXPECT_EQ(hookCalls.size(), 3u) << flags;
    for (pid_t child : hookCalls) EXPECT_EQ(child, hookCalls.front()) << flags;
    EXPECT_EQ(childAlive, (std::vector<bool>{true, true, true})) << flags;
  }
}

TEST(PosixCommandHost, AHookThatThrowsStillGivesTheInterruptsBack) {
  SignalSetting ownInterrupt(SIGINT, countInterrupt);
  SignalSetting ownQuit(SIGQUIT, countInterrupt);
  Environment environment({"PATH=/usr/bin:/bin"});
  PosixCommandHost host(environment.get(), [](pid_t child) {
    // The hook reaps the child itself before it throws, so no zombie is left whichever way the
    // exception leaves the host.
    waitpid(child, nullptr, 0);
    throw std::runtime_error("stop");
  });
  EXPECT_THROW(runLine(host, "sleep 0.05"), std::runtime_error);
  EXPECT_EQ(handlerOf(SIGINT), countInterrupt);
  EXPECT_EQ(handlerOf(SIGQUIT), countInterrupt);
}

// Waits until the process runs the program `name`.
void waitUntilRunning(pid_t process, const std::string& name) {
  // The name in comm changes when exec succeeds. The loop gives up silently after 500 tries of 10
  // ms, about five seconds, so callers must check the result themselves.
  for (int tries = 0; tries < 500; ++tries) {
    std::string comm;
    std::ifstream("/proc/" + std::to_string(process) + "/comm") >> comm;
    if (comm == name) return;
    usleep(10000);
  }
}

TEST(PosixCommandHost, AnEndedChildGoesWithinTheGraceAndAStubbornOneIsKilledAfterIt) {
  struct Case {
    const char* command;
    bool stubborn;
  };
  // exec turns the shell itself into sleep, so the signal goes straight to it. An ignored signal
  // stays ignored across exec, so the second sleep survives SIGTERM and needs SIGKILL.
  for (Case each : {Case{"exec sleep 30", false}, Case{"trap '' TERM; exec sleep 30", true}}) {
    Environment environment({"PATH=/usr/bin:/bin"});
    pid_t ended = 0;
    bool goneAfter = false;
    std::chrono::milliseconds took{};
    PosixCommandHost host(environment.get(), [&](pid_t child) {
      // The hook may be called again after an interrupted wait; the child is ended and measured on
      // the first call.
      if (ended != 0) return;
      ended = child;
      // Before sleep runs, the shell may not have reached its trap, and SIGTERM would then end the
      // stubborn child too early.
      waitUntilRunning(child, "sleep");
      const auto start = std::chrono::steady_clock::now();
      endChild(child, SIGTERM, 300);
      took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - start);
      // Reaped by endChild: no such child is left to wait for.
      goneAfter = waitpid(child, nullptr, WNOHANG) == -1 && errno == ECHILD;
    });
    runLine(host, each.command);
    EXPECT_TRUE(goneAfter) << each.command;
    if (each.stubborn) {
      EXPECT_GE(took.count(), 300) << each.command;
    }
  }
}

// Whether the process still runs: gone, or a zombie nobody reaps, counts as ended.
bool stillRuns(pid_t process) {
  // The first three fields of stat are the number, the name in parentheses and the state. A name
  // with a space would shift them, which "sleep" does not. A missing file leaves the state empty.
  std::string pid, command, state;
  std::ifstream("/proc/" + std::to_string(process) + "/stat") >> pid >> command >> state;
  return !state.empty() && state != "Z";
}

TEST(PosixCommandHost, TheProgramsAnEndedChildStartedAreEndedToo) {
  // The second viewer ignores the signal, as its shell does: both are killed after the grace.
  for (const char* command : {"sleep 30; true", "trap '' TERM; sleep 30; true"}) {
    Environment environment({"PATH=/usr/bin:/bin"});
    pid_t grandchild = 0;
    bool grandchildRan = false;
    bool endedInTheGrace = false;
    PosixCommandHost host(environment.get(), [&](pid_t child) {
      if (grandchild != 0) return;
      const std::string list =
          "/proc/" + std::to_string(child) + "/task/" + std::to_string(child) + "/children";
      // The list stays empty until the shell has forked, so it is read again every 10 ms, for
      // about five seconds at most.
      for (int tries = 0; tries < 500 && grandchild == 0; ++tries) {
        std::ifstream(list) >> grandchild;
        if (grandchild == 0) usleep(10000);
      }
      waitUntilRunning(grandchild, "sleep");
      grandchildRan = stillRuns(grandchild);
      endChild(child, SIGTERM, 300);
      // Looked up as soon as endChild returns, so the grandchild must be gone by then and not
      // merely some time later.
      endedInTheGrace = !stillRuns(grandchild);
    });
    runLine(host, command);
    // This has to stop the test before the kill below: kill with process number 0 would hit the
    // whole process group of the test.
    ASSERT_NE(grandchild, 0) << command;
    EXPECT_TRUE(grandchildRan) << command;
    EXPECT_TRUE(endedInTheGrace) << command;
    // After a failure the sleep is ended here, so it does not outlive the test by up to 30
    // seconds.
    if (!endedInTheGrace) kill(grandchild, SIGKILL);
  }
}

}  // namespace
}  // namespace vorn::platform
