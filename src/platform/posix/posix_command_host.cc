// SPDX-License-Identifier: MIT
#include "platform/posix/posix_command_host.h"

#include <errno.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace vorn::platform {

namespace {

// SIGINT and SIGQUIT belong to the child while it runs, as with system(3); put back on
// every way out, an exception from the interrupt hook included.
class ChildOwnsInterrupts {
 public:
  ChildOwnsInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInterrupt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
  }
  ~ChildOwnsInterrupts() {
    sigaction(SIGINT, &savedInterrupt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
  }
  ChildOwnsInterrupts(const ChildOwnsInterrupts&) = delete;
  ChildOwnsInterrupts& operator=(const ChildOwnsInterrupts&) = delete;

 private:
  struct sigaction savedInterrupt_ {};
  struct sigaction savedQuit_ {};
};

class SpawnAttributes {
 public:
  explicit SpawnAttributes(const sigset_t& keepIgnored) {
    posix_spawnattr_init(&attributes_);
    sigset_t toDefault;
    sigfillset(&toDefault);
    for (int signal = 1; signal < NSIG; ++signal) {
      if (sigismember(&keepIgnored, signal) == 1) sigdelset(&toDefault, signal);
    }
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attributes_, &toDefault);
    posix_spawnattr_setsigmask(&attributes_, &noneBlocked);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;

  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

constexpr std::string_view kComspec = "COMSPEC=";

bool namesInterpreter(char* const* environment) {
  for (char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::string_view(*entry).starts_with(kComspec)) return true;
  }
  return false;
}

}  // namespace

std::string interpreterPath(char* const* environment) {
  for (char* const* entry = environment; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view variable(*entry);
    if (variable.starts_with(kComspec)) return std::string(variable.substr(kComspec.size()));
  }
  return "/bin/sh";
}

SpawnOutcome spawnOutcomeOf(int spawnError) {
  if (spawnError == 0) return SpawnOutcome::started;
  if (spawnError == ENOMEM || spawnError == EAGAIN) return SpawnOutcome::notEnoughMemory;
  return SpawnOutcome::cannotStart;
}

int shellStatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 0;
}

// The processes a process started, and theirs, as /proc lists them.
void collectDescendants(pid_t parent, std::vector<pid_t>& found) {
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(parent) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream children(task.path() / "children");
    for (pid_t child; children >> child;) {
      if (std::find(found.begin(), found.end(), child) != found.end()) continue;
      found.push_back(child);
      collectDescendants(child, found);
    }
  }
}

namespace {

// Whether the process still runs: gone, or a zombie that its parent has not reaped yet, is
// ended.
bool stillRuns(pid_t process) {
  std::ifstream stat("/proc/" + std::to_string(process) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t afterName = line.rfind(')');
  return afterName != std::string::npos && afterName + 2 < line.size() &&
         line[afterName + 2] != 'Z';
}

}  // namespace

void endChild(pid_t child, int signal, int graceMs) {
  // The interpreter may die of the signal before the program it runs does, so that program
  // is told too, not left behind as an orphan.
  std::vector<pid_t> descendants;
  collectDescendants(child, descendants);
  if (kill(child, signal) != 0) return;
  for (pid_t descendant : descendants) kill(descendant, signal);
  auto anyLeft = [&] {
    int status = 0;
    bool left = child != 0;
    if (left && waitpid(child, &status, WNOHANG) == child) {
      child = 0;
      left = false;
    }
    for (pid_t descendant : descendants) left = left || stillRuns(descendant);
    return left;
  };
  for (int waited = 0; waited < graceMs && anyLeft(); waited += 10) {
    timespec tick{0, 10 * 1000000L};
    nanosleep(&tick, nullptr);
  }
  if (!anyLeft()) return;
  // What would not end in its time is not left holding the terminal either.
  if (child != 0) kill(child, SIGKILL);
  for (pid_t descendant : descendants) {
    if (stillRuns(descendant)) kill(descendant, SIGKILL);
  }
  if (child != 0) {
    int status = 0;
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    child = 0;
  }
  // A kill takes a moment to land.
  for (int waited = 0; waited < graceMs && anyLeft(); waited += 10) {
    timespec tick{0, 10 * 1000000L};
    nanosleep(&tick, nullptr);
  }
}

PosixCommandHost::PosixCommandHost(char* const* environment, InterruptHook onInterrupt,
                                   const sigset_t* keepIgnored)
    : environment_(environment), onInterrupt_(std::move(onInterrupt)) {
  if (keepIgnored != nullptr) {
    invokerIgnored_ = *keepIgnored;
    return;
  }
  sigemptyset(&invokerIgnored_);
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      sigaddset(&invokerIgnored_, signal);
    }
  }
}

CommandOutcome PosixCommandHost::runInterpreter(const CommandText& commandLine) {
  std::string path = interpreterPath(environment_);
  std::string dashC = "-c";
  std::string line = commandLine.host;
  char* withLine[] = {path.data(), dashC.data(), line.data(), nullptr};
  char* alone[] = {path.data(), nullptr};
  char** arguments = line.empty() ? alone : withLine;

  SpawnAttributes attributes(invokerIgnored_);
  ChildOwnsInterrupts interrupts;
  char* noVariables[] = {nullptr};
  char* const* environment = environment_ != nullptr ? environment_ : noVariables;
  pid_t child = 0;
  int error = posix_spawn(&child, path.c_str(), nullptr, attributes.get(), arguments, environment);
  if (error != 0) {
    startFailure_ = "the command interpreter " + path +
                    (namesInterpreter(environment_) ? " (named by COMSPEC)" : "") +
                    " cannot be started: " + std::strerror(error);
    return {.spawn = spawnOutcomeOf(error)};
  }
  return {.spawn = SpawnOutcome::started, .status = waitForChild(child)};
}

// A handler installed with SA_RESTART resumes waitpid silently, but never poll; so the wait
// is a poll on the child's pidfd where the kernel has one, and waitpid alone where not.
int PosixCommandHost::waitForChild(pid_t child) {
  if (onInterrupt_) onInterrupt_(child);
#ifdef SYS_pidfd_open
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
  if (pidfd >= 0) {
    pollfd ended{pidfd, POLLIN, 0};
    while (poll(&ended, 1, -1) == -1 && errno == EINTR) {
      if (onInterrupt_) onInterrupt_(child);
    }
    close(pidfd);
  }
#endif
  int status = 0;
  while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    if (onInterrupt_) onInterrupt_(child);
  }
  return shellStatusOf(status);
}

}  // namespace vorn::platform
