// SPDX-License-Identifier: MIT
#pragma once
// Where the run is, for the line on standard error after an error stop: each step carries
// what its line names and words that line itself (extractor/diagnosis.cc).

#include <cstddef>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include "base/run_error.h"
#include "base/text.h"

namespace vorn {

namespace platform {
class HostFiles;
}

struct Settings;

// What every step's line may name besides its own: the settings as read, and the files to
// ask about a drive.
struct StepContext {
  const Settings& settings;
  platform::HostFiles& files;
};

// A command line run, or being run, for the line about its failure.
struct CommandRun {
  Text dosText;
  int status = 0;
  // "the command line "..." ended with status N", with the shell's meaning of N.
  Text ended() const;
};

namespace step {

// Each step's `line` gives nullopt where the error's own words say enough.

struct SettingsFile {
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct SettingsValues {
  Text settingsFile;     // the host path of vorn.ini
  std::size_t read = 0;  // the values read so far
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct FolderLock {
  std::size_t setting = 0;  // the folder setting being locked, from 0
  Text folder;              // its host path, or the setting as written where that is unknown
  bool held = false;        // by another run
  int holder = 0;           // that run's process, 0 when the host cannot tell
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct Listing {
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

// A prompt, say.
struct Quiet {
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct Unpacking {
  Text archiveName;        // as typed
  Text listedArchiveGone;  // the host name of the listed archive typed, gone since
  CommandRun command;
  bool commandFailed = false;  // the run ends because of the unpacker's status
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct ForwardFile {
  Text archiveName;  // as typed
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct TitleLog {
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct Walk {
  // Which piece of the message on offer is being read.
  enum class Piece { header, title, body };
  Text forwardFile;               // its host path
  std::size_t messageNumber = 0;  // of the message on offer, counted from 1
  Piece piece = Piece::header;
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct ExtractFile {
  Text extractName;  // as typed
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct Viewer {
  CommandRun command;
  bool commandFailed = false;  // the shell could not run it
  Text extractFile;            // the host path of the file it was to show, once it failed
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct DeleteExtract {
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

struct CutExtract {
  std::optional<Text> line(const RunError& error, const StepContext& context) const;
};

}  // namespace step

// The step the run is at. It moves on as the run does, and a scoped step stands for it while
// its scope lasts; an error or a stop leaves the run in the step it happened in, which is the
// step the end of the run words its line by.
class CurrentStep {
 public:
  // The run moves on to `next`; the reference lasts until the step changes.
  template <class S>
  S& moveTo(S next) {
    return step_.template emplace<S>(std::move(next));
  }
  // The step the run is at, which must be an `S`.
  template <class S>
  S& as() {
    return std::get<S>(step_);
  }
  std::optional<Text> line(const RunError& error, const StepContext& context) const {
    return std::visit([&](const auto& step) { return step.line(error, context); }, step_);
  }

 private:
  template <class S>
  friend class ScopedStep;

  using Step =
      std::variant<step::SettingsFile, step::SettingsValues, step::FolderLock, step::Listing,
                   step::Quiet, step::Unpacking, step::ForwardFile, step::TitleLog, step::Walk,
                   step::ExtractFile, step::Viewer, step::DeleteExtract, step::CutExtract>;
  Step step_;
};

// Stands for the run's step while it lives; leaving its scope puts the step before it back,
// unless an exception leaves it, which ends the run in this step.
template <class S>
class ScopedStep {
 public:
  explicit ScopedStep(CurrentStep& current, S step = {})
      : current_(current), previous_(std::move(current.step_)) {
    current_.step_.template emplace<S>(std::move(step));
  }
  ~ScopedStep() {
    if (std::uncaught_exceptions() == exceptions_) current_.step_ = std::move(previous_);
  }
  ScopedStep(const ScopedStep&) = delete;
  ScopedStep& operator=(const ScopedStep&) = delete;

  S& operator*() { return std::get<S>(current_.step_); }
  S* operator->() { return &**this; }

 private:
  CurrentStep& current_;
  CurrentStep::Step previous_;
  int exceptions_ = std::uncaught_exceptions();
};

}  // namespace vorn
