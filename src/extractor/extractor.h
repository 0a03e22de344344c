#pragma once
// The program itself: settings, the opening screen, unpacking, and the walk over the
// forward file with the per-message dialogue.

#include "base/text.h"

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

 private:
  void readSettings();
  void showOpeningScreen();
  void unpackArchive();
  void offerMessage();
  void skipMessage();
  void extractMessage();
  void copyBody();

  Text extractPath(const Text& name) const;

  Machine& machine_;
  Settings settings_;
  Text endRequested_ = "n";
  // The title of the message on offer, for the extract file and the title log.
  Text titleItem_;
};

}  // namespace vorn
