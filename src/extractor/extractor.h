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

  const Settings& settings() const { return settings_; }

 private:
  void readSettings();
  void showOpeningScreen();
  void unpackArchive();
  void offerMessage();
  void skipMessage();
  void extractMessage();
  void copyBody();

  Text extractPath() const;

  Machine& machine_;
  Settings settings_;
  Text archiveName_;
  Text endRequested_ = "n";
  // Message values; each pass overwrites them.
  Text headerItem_;
  Text titleItem_;
  Text answerKey_;
  Text extractName_;
  Text keepAnswer_;
  Text logMark_;
  Text bodyLine_;
};

}  // namespace vorn
