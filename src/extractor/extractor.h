// SPDX-License-Identifier: MIT
#pragma once
// The program itself: settings, the opening screen, unpacking, and the walk over the
// forward file with the per-message dialogue.

#include <cstddef>

#include "base/run_error.h"
#include "base/text.h"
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
inline constexpr int forwardFile = 1;  // the settings file first, then the forward file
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
  // What the run is doing, for the diagnosis of an error stop.
  enum class Step {
    settingsFile,
    settings,
    folderLock,
    listing,
    unpacking,
    forwardFile,
    titleLog,
    walk,
    extractFile,
    viewer,
    deleteExtract,
    other,  // a prompt, say: the error's own words say enough
  };
  // Which piece of the message on offer is being read.
  enum class Piece { header, title, body };

  void readSettings();
  // Takes the run's lock on the folder where `folderSetting` + `fileName` lies, the folder of
  // setting number `setting` (from 0). A name the rules refuse, or a folder that is not there,
  // is left to the step that uses it to report.
  void lockFolderOf(const Text& folderSetting, const Text& fileName, std::size_t setting,
                    Place at = Place::current());
  void showOpeningScreen();
  // Gives the unpacker's exit status.
  int unpackArchive();
  // A non-zero status of the unpacker ends the run here, as a missing forward file does.
  void openForwardFile(int unpackerStatus, Place at = Place::current());
  // False, with nothing shown, when only blank lines were left before the end of the file.
  bool offerMessage();
  void skipMessage();
  void extractMessage();
  void copyBody();

  Text extractPath(const Text& name) const;
  // Runs a command line, kept for the diagnosis of its failure; gives its exit status.
  int runCommandLine(const CommandLine& commandLine, Place at = Place::current());
  // "the command line "..." ended with status N", with the shell's meaning of N.
  Text commandEnded() const;

  Machine& machine_;
  Settings settings_;
  Text endRequested_ = "n";
  // The title of the message on offer, for the extract file and the title log.
  Text headerItem_;  // kept, with its room, from message to message
  Text titleItem_;

  // What the diagnosis of an error stop names.
  Step step_ = Step::settingsFile;
  Text settingsFile_;  // the host path of vorn.ini, once it is open
  std::size_t settingsRead_ = 0;
  std::size_t lockSetting_ = 0;    // the folder setting being locked
  Text lockedFolder_;              // its host path, or the setting as written where that is unknown
  bool folderHeld_ = false;        // by another run
  int folderHolder_ = 0;           // that run's process, 0 when the host cannot tell
  Text forwardFile_;               // the host path of the forward file, once it is open
  std::size_t messageNumber_ = 0;  // of the message on offer, counted from 1
  Piece piece_ = Piece::header;
  Text archiveName_;            // as typed
  Listing listing_;             // what the opening screen listed
  Text listedArchiveGone_;      // the host name of the listed archive typed, gone since
  Text extractName_;            // the last one typed
  Text extractFile_;            // its host path, once its viewer could not be run
  Text commandLine_;            // the last command line run, or being run, as DOS text
  int commandStatus_ = 0;       // its exit status
  bool commandFailed_ = false;  // the run ends because of that status
};

}  // namespace vorn
