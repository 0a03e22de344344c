// SPDX-License-Identifier: MIT
#include "support/memory_file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vorn::test {
namespace {

using platform::HostHandle;
using platform::HostKind;
using platform::HostResult;
using platform::HostStatus;

// Keeps folders, files, links and devices as nodes in one map keyed by canonical absolute path,
// and answers the host file calls from it. A host call first asks the fault plan whether it must
// fail. Path calls then go through find, which walks the parts and follows links, while handle
// calls look in the table of open files. An open entry shares ownership of its node, so a file
// taken out of the map stays usable through its handles. The setup methods skip the fault plan and
// edit the map directly, by path text alone, without following links.
std::vector<std::string> partsOf(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::string joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Expects a path with at least one slash. The root is its own parent, so ".." at the top stays at
// "/" and "/a" gives "/" rather than an empty string.
std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Absolute, without "." or ".." or a closing "/".
std::string canonical(const std::string& path) {
  std::string result = "/";
  for (const std::string& part : partsOf(path)) {
    if (part == ".") continue;
    // Works on the text alone: "/a/../b" becomes "/b" whether or not "/a" is a link. Where links
    // matter, find must do the walk.
    result = part == ".." ? parentOf(result) : joined(result, part);
  }
  return result;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem(std::string workingFolder)
    : workingFolder_(canonical(workingFolder)) {
  auto root = std::make_shared<Node>();
  root->kind = HostKind::folder;
  root->inode = nextInode_++;
  // The root has to be in the map before any folder is made or path resolved: find looks up "/"
  // with at(), which throws when the key is absent.
  nodes_["/"] = root;
  makeFolder(workingFolder_);
}

void MemoryFileSystem::makeFolder(const std::string& path) {
  std::string current = "/";
  // Goes from the top down, so when make is called the parent is already there and the mutual
  // recursion between the two ends. For "/a/b" it makes "/a", then "/a/b"; a path that is present
  // already is left as it is.
  for (const std::string& part : partsOf(canonical(path))) {
    current = joined(current, part);
    if (nodes_.count(current) == 0) make(current, HostKind::folder);
  }
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::make(const std::string& path,
                                                               HostKind kind) {
  const std::string where = canonical(path);
  if (where != "/") makeFolder(parentOf(where));
  auto node = std::make_shared<Node>();
  node->kind = kind;
  // A new number for each node, even at a path used before, lets a caller tell a replaced file
  // from a rewritten one.
  node->inode = nextInode_++;
  touch(*node);
  // Puts the new node in place of an old one at this path. Handles opened on the old node keep it
  // and its bytes.
  nodes_[where] = node;
  touchParent(where);
  return node;
}

void MemoryFileSystem::writeFile(const std::string& path, std::string bytes) {
  const auto it = nodes_.find(canonical(path));
  // An existing node is reused, so its inode stays and open handles see the new bytes. Neither the
  // room left nor the read-only mark is looked at here.
  std::shared_ptr<Node> node = it != nodes_.end() ? it->second : make(path, HostKind::file);
  *node->bytes = std::move(bytes);
  touch(*node);
}

void MemoryFileSystem::makeLink(const std::string& path, std::string target) {
  // The target is stored as given and need not exist; find resolves it at each use.
  make(path, HostKind::link)->target = std::move(target);
}

void MemoryFileSystem::makeDevice(const std::string& path) {
  make(path, HostKind::characterDevice);
}

void MemoryFileSystem::makeReadOnly(const std::string& path) {
  // The path must exist: at() throws std::out_of_range otherwise.
  nodes_.at(canonical(path))->readOnly = true;
}

void MemoryFileSystem::remove(const std::string& path) {
  const std::string where = canonical(path);
  for (auto it = nodes_.begin(); it != nodes_.end();) {
    // The added slash keeps siblings apart: removing "/a" takes "/a/x" with it but leaves "/ab".
    if (it->first == where || it->first.starts_with(where + "/")) {
      it = nodes_.erase(it);
    } else {
      ++it;
    }
  }
  touchParent(where);
}

std::string MemoryFileSystem::contents(const std::string& path) const {
  const auto it = nodes_.find(canonical(path));
  return it == nodes_.end() ? std::string() : *it->second->bytes;
}

std::vector<std::string> MemoryFileSystem::names(const std::string& folder) const {
  const std::string where = canonical(folder);
  const std::string prefix = where == "/" ? "/" : where + "/";
  std::vector<std::string> found;
  for (const auto& [path, node] : nodes_) {
    // Being longer than the prefix rules out the folder itself, and having no further slash rules
    // out deeper entries. For "/a", the path "/a/b" gives "b" and "/a/b/c" is passed over.
    if (path.size() > prefix.size() && path.starts_with(prefix) &&
        path.find('/', prefix.size()) == std::string::npos) {
      found.push_back(path.substr(prefix.size()));
    }
  }
  return found;
}

bool MemoryFileSystem::exists(const std::string& path) const {
  return nodes_.count(canonical(path)) != 0;
}

void MemoryFileSystem::touch(Node& node) {
  // Moves on by the same step that stampClockStep reports, so two changes in a row never carry the
  // same stamp.
  clock_ += 1'000'000;
  node.modified = clock_;
  node.changed = clock_;
}

void MemoryFileSystem::touchParent(const std::string& path) {
  if (path == "/") return;
  const auto it = nodes_.find(parentOf(path));
  if (it != nodes_.end()) touch(*it->second);
}

std::int64_t MemoryFileSystem::now() {
  // The clock is shared with touch, so changes made after this call are stamped later than the
  // time it returned.
  clock_ += 60'000'000'000;
  return clock_;
}

// Keeps `current` as the link-free path walked so far and restarts from the root each time a link
// is put in. On success `error` is left untouched; on failure `resolved` is.
std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::find(const std::string& path,
                                                               bool followLast, int& error,
                                                               std::string* resolved) const {
  std::vector<std::string> parts = partsOf(path);
  std::string current = "/";
  int hops = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i] == ".") continue;
    if (parts[i] == "..") {
      // Applied to the path already resolved, so ".." after a link leads to the parent of the
      // link's target, not of the link.
      current = parentOf(current);
      continue;
    }
    const std::string next = joined(current, parts[i]);
    const auto it = nodes_.find(next);
    if (it == nodes_.end()) {
      error = ENOENT;
      return nullptr;
    }
    const bool last = i + 1 == parts.size();
    if (it->second->kind == HostKind::link && (!last || followLast)) {
      // Eight links may be followed in one lookup; the ninth gives ELOOP, which also ends a link
      // that points to itself.
      if (++hops > 8) {
        error = ELOOP;
        return nullptr;
      }
      const std::string& target = it->second->target;
      std::vector<std::string> rest(parts.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                    parts.end());
      // A relative target starts at the folder holding the link. With "/a/l" pointing to "../b",
      // the path "/a/l/x" becomes the parts a, .., b, x and ends at "/b/x". The parts after the
      // link were copied first because this assignment replaces them.
      parts = partsOf(target.starts_with('/') ? target : joined(current, target));
      parts.insert(parts.end(), rest.begin(), rest.end());
      current = "/";
      // The loop's increment wraps this value round to 0, so the walk begins again with the first
      // of the new parts.
      i = static_cast<std::size_t>(-1);
      continue;
    }
    if (!last && it->second->kind != HostKind::folder) {
      error = ENOTDIR;
      return nullptr;
    }
    current = next;
  }
  const std::shared_ptr<Node>& node = nodes_.at(current);
  // Splitting drops a closing slash, so the rule that such a path must name a folder is checked on
  // the original text.
  if (path.ends_with('/') && node->kind != HostKind::folder) {
    error = ENOTDIR;
    return nullptr;
  }
  if (resolved != nullptr) *resolved = current;
  return node;
}

// Device is the same for all nodes, which leaves the inode to tell them apart. A folder has no
// bytes of its own and reports a fixed size.
HostStatus MemoryFileSystem::statusOf(const Node& node) const {
  return {.kind = node.kind,
          .device = 1,
          .inode = node.inode,
          .size = node.kind == HostKind::folder ? 4096 : node.bytes->size(),
          .modified = node.modified,
          .changed = node.changed};
}

HostResult<HostHandle> MemoryFileSystem::open(const std::string& path, unsigned how) {
  if (const int fault = enter(HostCall::open); fault != 0) return {.value = -1, .error = fault};
  const bool writes = (how & platform::host_open::write) != 0;
  int error = 0;
  std::shared_ptr<Node> node = find(path, (how & platform::host_open::noFollow) == 0, error);
  if (node == nullptr && error == ENOENT && (how & platform::host_open::create) != 0) {
    int parentError = 0;
    std::string parent;
    // The parent is looked up first because make would create missing folders, whereas an open in
    // a missing folder has to fail with ENOENT.
    const std::shared_ptr<Node> folder =
        find(parentOf(canonical(path)), true, parentError, &parent);
    if (folder == nullptr) return {.value = -1, .error = parentError};
    if (folder->kind != HostKind::folder) return {.value = -1, .error = ENOTDIR};
    // Uses the resolved parent, so a file created through a linked folder is stored under the real
    // folder's path.
    node = make(joined(parent, partsOf(path).back()), HostKind::file);
  }
  if (node == nullptr) return {.value = -1, .error = error};
  // A link can be left here only when noFollow was asked for; otherwise find has gone on to its
  // target.
  if (node->kind == HostKind::link) return {.value = -1, .error = ELOOP};
  if (node->kind == HostKind::folder && writes) return {.value = -1, .error = EISDIR};
  if ((how & platform::host_open::folder) != 0 && node->kind != HostKind::folder) {
    return {.value = -1, .error = ENOTDIR};
  }
  if (writes && node->readOnly) return {.value = -1, .error = EACCES};
  // Handle numbers only go up, so a closed handle gives EBADF later instead of reaching another
  // file.
  const HostHandle handle = nextHandle_++;
  open_[handle] = {.node = node, .writes = writes};
  return {handle};
}

int MemoryFileSystem::close(HostHandle handle) {
  // The fault is held back until the end: a close that reports an error still releases the lock
  // and the handle. An unknown handle gives EBADF whatever the fault.
  const int fault = enter(HostCall::close);
  const auto it = open_.find(handle);
  if (it == open_.end()) return EBADF;
  // Only the handle that took the lock clears it; closing another handle on the same file leaves
  // the file locked.
  if (it->second.locks) it->second.node->locked = false;
  open_.erase(it);
  return fault;
}

HostResult<std::size_t> MemoryFileSystem::read(HostHandle handle, std::uint64_t offset,
                                               std::span<std::uint8_t> into) {
  if (const int fault = enter(HostCall::read); fault != 0) return {.error = fault};
  const auto it = open_.find(handle);
  if (it == open_.end()) return {.error = EBADF};
  Node& node = *it->second.node;
  if (node.kind == HostKind::folder) return {.error = EISDIR};
  if (node.kind == HostKind::characterDevice) return {0};
  std::uint64_t& position = it->second.position;
  // kStream reads at the handle's own position and moves it on; any other offset is used as it is
  // and leaves the position alone.
  const std::uint64_t from = offset == kStream ? position : offset;
  // At or past the end is a read of zero bytes without error. This also keeps the subtraction
  // below from wrapping.
  if (from >= node.bytes->size()) return {0};
  const std::size_t count =
      std::min<std::size_t>(into.size(), node.bytes->size() - static_cast<std::size_t>(from));
  std::memcpy(into.data(), node.bytes->data() + from, count);
  if (offset == kStream) position += count;
  return {count};
}

HostResult<std::size_t> MemoryFileSystem::write(HostHandle handle, std::uint64_t offset,
                                                std::span<const std::uint8_t> bytes) {
  if (const int fault = enter(HostCall::write); fault != 0) return {.error = fault};
  const auto it = open_.find(handle);
  if (it == open_.end() || !it->second.writes) return {.error = EBADF};
  Node& node = *it->second.node;
  if (node.kind == HostKind::characterDevice) return {bytes.size()};
  std::uint64_t& position = it->second.position;
  const std::size_t at = static_cast<std::size_t>(offset == kStream ? position : offset);
  // What the disk has room for is written; with no room at all the write fails.
  const std::size_t growth = at + bytes.size() > node.bytes->size()
                                 ? at + bytes.size() - std::max(at, node.bytes->size())
                                 : 0;
  if (growth > room_) {
    // With that growth of 3 and room for 1, the cut is 2 and three bytes are written. Growth is at
    // most the write's length, so nothing is left only when the whole write is new and the room is
    // 0; overwriting needs no room.
    const std::size_t cut = static_cast<std::size_t>(growth - room_);
    if (cut >= bytes.size()) return {.error = ENOSPC};
    bytes = bytes.first(bytes.size() - cut);
  }
  if (node.bytes->size() < at + bytes.size()) {
    room_ -= at + bytes.size() - std::max(at, node.bytes->size());
    // When the write starts past the old end, resize fills the gap with zero bytes.
    node.bytes->resize(at + bytes.size());
  }
  std::memcpy(node.bytes->data() + at, bytes.data(), bytes.size());
  if (offset == kStream) position += bytes.size();
  touch(node);
  return {bytes.size()};
}

int MemoryFileSystem::truncate(HostHandle handle, std::uint64_t length) {
  if (const int fault = enter(HostCall::truncate); fault != 0) return fault;
  const auto it = open_.find(handle);
  if (it == open_.end() || !it->second.writes) return EBADF;
  // Cuts the file or extends it with zero bytes. Handle positions stay, so one may now lie past
  // the end.
  it->second.node->bytes->resize(static_cast<std::size_t>(length));
  touch(*it->second.node);
  return 0;
}

HostResult<std::uint64_t> MemoryFileSystem::seek(HostHandle handle, std::int64_t offset,
                                                 int whence) {
  if (const int fault = enter(HostCall::seek); fault != 0) return {.error = fault};
  const auto it = open_.find(handle);
  if (it == open_.end()) return {.error = EBADF};
  // Values other than 0 and 1 count from the end: in a file of 10 bytes, offset -4 gives 6.
  const std::int64_t base = whence == 0 ? 0
                            : whence == 1
                                ? static_cast<std::int64_t>(it->second.position)
                                : static_cast<std::int64_t>(it->second.node->bytes->size());
  // A refused seek leaves the position as it was. Going past the end is allowed; a read there
  // gives zero bytes.
  if (base + offset < 0) return {.error = EINVAL};
  it->second.position = static_cast<std::uint64_t>(base + offset);
  return {it->second.position};
}

HostResult<HostStatus> MemoryFileSystem::status(const std::string& path) {
  if (const int fault = enter(HostCall::status); fault != 0) return {.error = fault};
  int error = 0;
  const std::shared_ptr<Node> node = find(path, true, error);
  if (node == nullptr) return {.error = error};
  return {statusOf(*node)};
}

HostResult<HostStatus> MemoryFileSystem::linkStatus(const std::string& path) {
  if (const int fault = enter(HostCall::linkStatus); fault != 0) return {.error = fault};
  int error = 0;
  const std::shared_ptr<Node> node = find(path, false, error);
  if (node == nullptr) return {.error = error};
  return {statusOf(*node)};
}

HostResult<HostStatus> MemoryFileSystem::fileStatus(HostHandle handle) {
  if (const int fault = enter(HostCall::fileStatus); fault != 0) return {.error = fault};
  const auto it = open_.find(handle);
  if (it == open_.end()) return {.error = EBADF};
  // Goes by the node and not by a path, so it still answers after the file has been unlinked.
  return {statusOf(*it->second.node)};
}

int MemoryFileSystem::mayWrite(const std::string& path) {
  if (const int fault = enter(HostCall::mayWrite); fault != 0) return fault;
  int error = 0;
  const std::shared_ptr<Node> node = find(path, true, error);
  if (node == nullptr) return error;
  return node->readOnly ? EACCES : 0;
}

HostResult<std::string> MemoryFileSystem::linkTarget(const std::string& path) {
  if (const int fault = enter(HostCall::linkTarget); fault != 0) return {.error = fault};
  int error = 0;
  const std::shared_ptr<Node> node = find(path, false, error);
  if (node == nullptr) return {.error = error};
  if (node->kind != HostKind::link) return {.error = EINVAL};
  return {node->target};
}

HostResult<std::vector<std::string>> MemoryFileSystem::readFolder(const std::string& path,
                                                                  HostStatus* state) {
  if (const int fault = enter(HostCall::readFolder); fault != 0) return {.error = fault};
  int error = 0;
  std::string folder;
  const std::shared_ptr<Node> node = find(path, true, error, &folder);
  if (node == nullptr) return {.error = error};
  if (node->kind != HostKind::folder) return {.error = ENOTDIR};
  if (state != nullptr) *state = statusOf(*node);
  // Built from the resolved path, since entries are stored under the real folder and not under a
  // link to it.
  const std::string prefix = folder == "/" ? "/" : folder + "/";
  std::vector<std::string> names;
  for (const auto& [where, entry] : nodes_) {
    if (where.size() > prefix.size() && where.starts_with(prefix) &&
        where.find('/', prefix.size()) == std::string::npos) {
      names.push_back(where.substr(prefix.size()));
    }
  }
  // A host folder gives its entries in an order of its own.
  std::reverse(names.begin(), names.end());
  return {std::move(names)};
}

int MemoryFileSystem::unlink(const std::string& path) {
  if (const int fault = enter(HostCall::unlink); fault != 0) return fault;
  int error = 0;
  std::string where;
  // The last link is not followed, so the link itself goes and its target stays.
  const std::shared_ptr<Node> node = find(path, false, error, &where);
  if (node == nullptr) return error;
  if (node->kind == HostKind::folder) return EISDIR;
  nodes_.erase(where);
  touchParent(where);
  return 0;
}

HostResult<std::uint64_t> MemoryFileSystem::freeSpace(const std::string& path) {
  if (const int fault = enter(HostCall::freeSpace); fault != 0) return {.error = fault};
  int error = 0;
  if (find(path, true, error) == nullptr) return {.error = error};
  // Reports at most 1 GiB, or the room left when that is less.
  return {std::min(std::uint64_t{1} << 30, room_)};
}

int MemoryFileSystem::lock(HostHandle handle) {
  if (const int fault = enter(HostCall::lock); fault != 0) return fault;
  const auto it = open_.find(handle);
  if (it == open_.end()) return EBADF;
  // The flag belongs to the node, so all handles on the file compete for it. A second try fails at
  // once, without waiting, even through the handle that holds the lock.
  if (it->second.node->locked) return EWOULDBLOCK;
  it->second.node->locked = true;
  it->second.locks = true;
  return 0;
}

}  // namespace vorn::test
