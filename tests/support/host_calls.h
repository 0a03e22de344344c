// SPDX-License-Identifier: MIT
#pragma once
// The calls of a host file system, and a table of the ones a test fails: call, error number,
// how many pass first and how many fail.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn::test {

enum class HostCall : std::uint8_t {
  open,
  close,
  read,
  write,
  truncate,
  seek,
  status,
  linkStatus,
  fileStatus,
  mayWrite,
  linkTarget,
  readFolder,
  unlink,
  freeSpace,
  lock,
  workingFolder,
};
inline constexpr std::size_t kHostCalls = 16;

class HostFaults {
 public:
  // After `skip` more calls of `call` have passed, the next `times` fail with `errorNumber`
  // (times < 0: every one).
  void fail(HostCall call, int errorNumber, int skip = 0, int times = 1) {
    faults_.push_back({call, errorNumber, skip, times});
  }
  // Counts the call and gives the error number it is to fail with, 0 for none.
  int enter(HostCall call) {
    ++calls_[static_cast<std::size_t>(call)];
    for (Fault& fault : faults_) {
      if (fault.call != call || fault.times == 0) continue;
      if (fault.skip > 0) {
        --fault.skip;
        continue;
      }
      if (fault.times > 0) --fault.times;
      return fault.errorNumber;
    }
    return 0;
  }
  int calls(HostCall call) const { return calls_[static_cast<std::size_t>(call)]; }
  int allCalls() const {
    int all = 0;
    for (const int count : calls_) all += count;
    return all;
  }

 private:
  struct Fault {
    HostCall call;
    int errorNumber;
    int skip;
    int times;
  };
  std::array<int, kHostCalls> calls_{};
  std::vector<Fault> faults_;
};

}  // namespace vorn::test
