// SPDX-License-Identifier: MIT
// The step the run is at: moved on by the run, stood for by a scoped step while its scope
// lasts, and kept where an exception left it.

#include "extractor/run_step.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "extractor/extractor.h"
#include "support/posix_drive.h"

namespace vorn {
namespace {

// Gives each test its own settings, files and step, so that nothing carries over. The output
// folder and the viewer command set here turn up word for word in the expected messages.
struct Steps {
  Settings settings{"C:\\SRC\\", "C:\\OUT\\", "vorn-view", ""};
  test::PosixDrive files;
  CurrentStep current;

  std::optional<Text> line(const RunError& error) { return current.line(error, {settings, files}); }
};

// One error serves several tests: as it stays the same, a change in the worded line can come from
// the step alone.
const RunError kPathNotFound(ErrorCode::pathNotFound, Place::current(), "/out/fwd.id");

TEST(CurrentStep, TheStepTheRunMovedOnToWordsTheLine) {
  Steps steps;
  steps.current.moveTo(step::Walk{.forwardFile = "/src/fwd"});
  EXPECT_EQ(steps.line(kPathNotFound),
            "vorn: the output folder C:\\OUT\\ (value 2 in vorn.ini) changed under the run, and "
            "nothing more is written into the file: /out/fwd.id");
  // Under a quiet step the same error gives no line at all, nullopt and not an empty text.
  steps.current.moveTo(step::Quiet{});
  EXPECT_EQ(steps.line(kPathNotFound), std::nullopt);
}

TEST(CurrentStep, AScopeLeftInOrderPutsTheStepBeforeItBack) {
  Steps steps;
  steps.current.moveTo(step::Walk{.forwardFile = "/src/fwd"});
  // as<>() reaches the step in place, so this number is kept in current and has to outlast the
  // scope below.
  steps.current.as<step::Walk>().messageNumber = 3;
  {
    // The scoped step needs a name: an unnamed temporary would end at the semicolon, and the walk
    // would word the next line.
    const ScopedStep<step::DeleteExtract> deleting(steps.current);
    EXPECT_EQ(steps.line(kPathNotFound),
              "vorn: cannot delete the extract file after the viewer: Path not found: /out/fwd.id");
  }
  // The step put back is the one left, with what it carried.
  EXPECT_EQ(steps.current.as<step::Walk>().messageNumber, 3u);
  EXPECT_EQ(steps.current.as<step::Walk>().forwardFile, "/src/fwd");
}

TEST(CurrentStep, AScopeLeftByAnExceptionKeepsItsStep) {
  Steps steps;
  steps.current.moveTo(step::Walk{.forwardFile = "/src/fwd"});
  try {
    const ScopedStep<step::Viewer> outer(steps.current);
    // Unwinding destroys opening first, then outer. Neither may put its earlier step back, so the
    // handler still finds the innermost step.
    const ScopedStep opening(steps.current, step::ExtractFile{.extractName = "a.b"});
    throw std::runtime_error("left");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(steps.current.as<step::ExtractFile>().extractName, "a.b");
}

TEST(CurrentStep, AScopedStepCarriesWhatTheFlowNotesInIt) {
  Steps steps;
  // Not const, because the notes are written through it; line() reads them back from current.
  ScopedStep<step::Viewer> viewing(steps.current);
  viewing->command = {"vorn-view C:\\OUT\\A.txt", 127};
  viewing->commandFailed = true;
  viewing->extractFile = "/out/A.txt";
  // The error takes its detail from the noted command, so command has to be set before this.
  const RunError failed(ErrorCode::illegalFunctionCall, Place::current(), viewing->command.ended());
  EXPECT_EQ(steps.line(failed),
            "vorn: the viewer could not be run: the command line \"vorn-view C:\\OUT\\A.txt\" "
            "ended with status 127 (the shell found no such command); check the viewer command "
            "(value 3 in vorn.ini), \"vorn-view\"; the extract file /out/A.txt is complete");
}

}  // namespace
}  // namespace vorn
