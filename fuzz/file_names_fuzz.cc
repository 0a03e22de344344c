// SPDX-License-Identifier: MIT
// Any typed name: the file-name rules refuse it or give a sound full path that they keep
// unchanged; any host name gets a short alias that is a DOS name of its own; a DOS name
// matches itself and "*.*".

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "fuzz_input.h"
#include "platform/dos_names.h"
#include "support/posix_drive.h"
#include "textfile/path_rules.h"

using namespace vorn;

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

void checkFullPath(const FullPath& full) {
  const std::string& path = full.path;
  check(path.size() <= platform::kMaxFullPath && path.size() >= 3);
  check(path[1] == ':' && (path[2] == '\\' || path[2] == '/'));
  check(upperCase(full.caseKept) == path);
  std::vector<std::string> components(1);
  for (char c : path.substr(3)) {
    if (c == '\\' || c == '/') {
      components.emplace_back();
      continue;
    }
    check(!platform::isForbiddenNameByte(static_cast<std::uint8_t>(c)));
    components.back().push_back(c);
  }
  for (const std::string& part : components) {
    check(part != "." && part != "..");
    const std::size_t dot = part.find('.');
    check((dot == std::string::npos ? part.size() : dot) <= 8);
    check(dot == std::string::npos || part.find('.', dot + 1) == std::string::npos);
  }
  check(full.isPattern == (components.back().find_first_of("*?") != std::string::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static test::PosixDrive files("/tmp");
  fuzz::FuzzInput input(data, size);
  const int number = input.pick(1, 200);
  const std::string name = input.rest();
  const Place at = Place::current();

  try {
    const FullPath full = applyFileNameRules(name, files, at);
    checkFullPath(full);
    check(applyFileNameRules(full.caseKept, files, at).caseKept == full.caseKept);
  } catch (const RunError& error) {
    check(error.code() == ErrorCode::badFileName || error.code() == ErrorCode::deviceUnavailable);
  }

  // A host name: no slash, no NUL.
  if (!name.empty() && name.find_first_of(std::string("/\0", 2)) == std::string::npos) {
    const std::string alias = platform::shortAlias(name, number);
    check(platform::dosComponentName(alias) == alias);
    check(!platform::holdsWildcard(alias) && alias.find('~') != std::string::npos);
  }
  if (std::optional<std::string> dosName = platform::dosComponentName(name)) {
    if (*dosName != "." && *dosName != ".." && !platform::holdsWildcard(*dosName) &&
        dosName->find_first_of("\\/") == std::string::npos) {
      check(platform::matchesPattern(*dosName, *dosName));
      check(platform::matchesPattern("*.*", *dosName));
    }
  }
  return 0;
}
