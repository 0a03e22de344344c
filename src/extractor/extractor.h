// SPDX-License-Identifier: MIT
#pragma once
// The program itself: settings, the opening screen, unpacking, and the walk over the
// forward file with the per-message dialogue.

#include <cstddef>

#include "base/run_error.h"
#include "base/text.h"
#include "extractor/run_step.h"
#include "system/command_line.h"
#include "system/folder_listing.h"

namespace vorn {

struct Machine;

struct Settings {
  Text sourceFolder;
  Text outputFolder;
  Text viewerCommand;
  Text unzipFolder;
};

// The channels the program keeps its files on.
namespace channel {
// The settings file is read and closed before the forward file is opened on the same number.
inline constexpr int settingsFile = 1;
inline constexpr int forwardFile = 1;
inline constexpr int extractFile = 2;
inline constexpr int titleLog = 3;
}  // namespace channel

class Extractor {
 public:
  explicit Extractor(Machine& machine) : machine_(machine) {}

  // From the cleared screen to the closing of the forward file; the caller ends the run.
  void run();

  // The line for standard error after an error stop: "vorn: " and what failed, named as the
  // operator knows it (the setting a path came from, the file read from the current folder)
  // along with the error's own detail in the host's terms.
  Text diagnosis(const RunError& error) const;

 private:
  void readSettings();
  // Takes the run's lock on the folder where `folderSetting` + `fileName` lies, the folder of
  // setting number `setting` (from 0). A name the rules refuse, or a folder that is not there,
  // is left to the step that uses it to report.
  void lockFolderOf(const Text& folderSetting, const Text& fileName, std::size_t setting,
                    step::FolderLock& locking, Place at = Place::current());
  // A line for standard error when the output folder names a folder but lacks its closing
  // separator, so that the files go beside that folder.
  void noteOutputFolderWithoutSeparator();
  void showOpeningScreen();
  // Gives the unpacker's exit status.
  int unpackArchive();
  // A non-zero status of the unpacker ends the run here, as a missing forward file does.
  // Gives the forward file's host path.
  Text openForwardFile(int unpackerStatus, Place at = Place::current());
  // False, with nothing shown, when only blank lines were left before the end of the file.
  bool offerMessage();
  void skipMessage();
  void extractMessage();
  void copyBody();

  Text extractPath(const Text& name) const;
  // Runs a command line, noted in `run` for the line about its failure; gives its exit status.
  int runCommandLine(const CommandLine& commandLine, CommandRun& run, Place at = Place::current());

  Machine& machine_;
  Settings settings_;
  bool endRequested_ = false;  // Esc at the question
  // The title of the message on offer, for the extract file and the title log.
  Text headerItem_;  // kept, with its room, from message to message
  Text titleItem_;
  Listing listing_;  // what the opening screen listed
  CurrentStep step_;
};

}  // namespace vorn
