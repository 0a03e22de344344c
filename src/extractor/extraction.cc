// Extraction and review of one chosen message.

#include "extractor/extractor.h"
#include "system/machine.h"

namespace vorn {

Text Extractor::extractPath() const {
  return joinText(joinText(settings_.outputFolder, extractName_), ".txt");
}

Text Extractor::viewerLine() const {
  return joinText(joinText(settings_.viewerCommand, " "), extractPath());
}

void Extractor::extractMessage() {
  Keyboard& keyboard = machine_.keyboard;
  ChannelTable& channels = machine_.channels;
  extractName_ = keyboard.promptLine({"Nombre para el Archivo Destino "})[0];
  step_ = Step::extractFile;
  channels.openChannel(extractPath(), channel::extractFile, OpenMode::append);
  step_ = Step::walk;
  copyBody();
  // Closed before the viewer runs, so that the viewer sees all of it.
  channels.closeChannel(channel::extractFile);
  logMark_ = charOf(13);

  step_ = Step::viewer;
  runCommandLine(viewerLine());
  step_ = Step::walk;

  machine_.screen.clearScreen();
  machine_.screen.moveCursor(10, 5);
  keepAnswer_ = keyboard.promptLine({"Conserva este archivo. (s/n)", PromptForm::question})[0];
  if (upperCase(keepAnswer_) == "N") {
    step_ = Step::deleteExtract;
    channels.deleteFile(extractPath());
    step_ = Step::walk;
    logMark_ = " <-- Eliminado";
  }
  machine_.output.selectOutput(channel::titleLog);
  machine_.output.writeLine(joinText(titleItem_, logMark_));
}

}  // namespace vorn
