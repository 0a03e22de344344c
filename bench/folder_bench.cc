// SPDX-License-Identifier: MIT
// A folder of 3,000 long names sharing their first letters: reading it from the host, naming
// its entries, and finding a name in it, fresh and kept.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "drive/folder_names.h"
#include "platform/posix/posix_file_system.h"
#include "support/posix_drive.h"

namespace vorn::drive {
namespace {

using platform::FileAccess;
using platform::FileHandle;
using platform::PosixFileSystem;

constexpr int kNames = 3000;

std::string crowdedFolder() {
  static const std::string folder = [] {
    char path[] = "/tmp/vornbenchXXXXXX";
    if (::mkdtemp(path) == nullptr) throw std::runtime_error("no folder under /tmp");
    for (int i = 1; i <= kNames; ++i) {
      std::ofstream(std::string(path) + "/boletin_de_la_red_numero_" + std::to_string(i) + ".txt");
    }
    std::ofstream(std::string(path) + "/ALL.txt");
    std::atexit([] { std::filesystem::remove_all(folder); });
    return std::string(path) + "/";
  }();
  return folder;
}

void BM_ReadFolder(benchmark::State& state) {
  std::string folder = crowdedFolder();
  PosixFileSystem host;
  for (auto _ : state) benchmark::DoNotOptimize(readFolder(host, folder));
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_ReadFolder);

void BM_NameEntries(benchmark::State& state) {
  PosixFileSystem host;
  std::vector<std::string> names = readFolder(host, crowdedFolder()).value;
  for (auto _ : state) benchmark::DoNotOptimize(nameEntries(names, 20));
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_NameEntries);

// Opening the extract file beside the crowd, by its DOS name: the exact name misses, so the
// folder's kept names answer.
void BM_OpenBesideTheCrowd(benchmark::State& state) {
  test::PosixDrive files;
  std::string path = "C:" + crowdedFolder();
  for (char& c : path) c = c == '/' ? '\\' : c;
  path += "ALL.TXT";
  for (auto _ : state) {
    Outcome<FileHandle> opened = files.openFile(path, FileAccess::readWrite);
    if (!opened.ok()) state.SkipWithError("not opened");
    files.closeFile(opened.value);
  }
}
BENCHMARK(BM_OpenBesideTheCrowd);

}  // namespace
}  // namespace vorn::drive
