// SPDX-License-Identifier: MIT
// Extraction and review of one chosen message.

#include <optional>

#include "extractor/extractor.h"
#include "system/machine.h"
#include "system/run_command.h"
#include "textfile/path_rules.h"

namespace vorn {

Text Extractor::extractPath(const Text& name) const {
  return joinText(joinText(settings_.outputFolder, name), ".txt");
}

void Extractor::extractMessage() {
  Keyboard& keyboard = machine_.keyboard;
  ChannelTable& channels = machine_.channels;
  const Text extractName = keyboard.promptLine({"Nombre para el Archivo Destino "})[0];
  extractName_ = extractName;
  step_ = Step::extractFile;
  channels.openChannel(extractPath(extractName), channel::extractFile, OpenMode::append);
  step_ = Step::walk;
  copyBody();
  // Closed before the viewer runs, so that the viewer sees all of it.
  channels.closeChannel(channel::extractFile);
  // A kept message's log line ends CR CR LF, as the program has always written it: a title
  // log reads the same whichever version wrote it, and the batch cases check it.
  Text logMark = charOf(13);

  step_ = Step::viewer;
  // The viewer value is the operator's command text; the extract file a path the program forms.
  CommandLine viewerLine;
  viewerLine.command(joinText(settings_.viewerCommand, " "));
  viewerLine.path(extractPath(extractName));
  const int viewerStatus = runCommandLine(viewerLine);
  // The shell could not run the viewer: the file was never shown, so nothing is asked about
  // it. Any other status is the viewer's own business (a pager's, say).
  if (shellCouldNotRun(viewerStatus)) {
    commandFailed_ = true;
    // The file just written: its name passed the rules at the open.
    const std::optional<FullPath> extractFile =
        fullPathOf(extractPath(extractName), machine_.host.files);
    if (extractFile) {
      extractFile_ = machine_.host.files.openedHostPath(extractFile->path, extractFile->caseKept)
                         .value_or(extractFile->caseKept);
    }
    raise(ErrorCode::illegalFunctionCall, Place::current(), commandEnded());
  }
  step_ = Step::walk;

  machine_.screen.clearScreen();
  machine_.screen.moveCursor(Row(10), Column(5));
  const Text keepAnswer =
      keyboard.promptLine({"Conserva este archivo. (s/n)", PromptForm::question})[0];
  if (upperCase(keepAnswer) == "N") {
    step_ = Step::deleteExtract;
    channels.deleteFile(extractPath(extractName));
    step_ = Step::walk;
    logMark = " <-- Eliminado";
  }
  machine_.output.selectOutput(channel::titleLog);
  machine_.output.writeLine(joinText(titleItem_, logMark));
}

}  // namespace vorn
