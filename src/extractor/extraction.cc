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
  {
    const ScopedStep opening(step_, step::ExtractFile{.extractName = extractName});
    channels.openChannel(extractPath(extractName), channel::extractFile, OpenMode::append);
  }
  copyBody();
  // Closed before the viewer runs, so that the viewer sees all of it.
  const std::optional<AppendedBlock> added = channels.closeAppend(channel::extractFile);
  // A kept message's log line ends CR CR LF, as the program has always written it: a title
  // log reads the same whichever version wrote it, and the batch cases check it.
  Text logMark = charOf(13);

  {
    ScopedStep<step::Viewer> viewing(step_);
    // The viewer value is the operator's command text; the extract file a path the program
    // forms.
    CommandLine viewerLine;
    viewerLine.command(joinText(settings_.viewerCommand, " "));
    viewerLine.path(extractPath(extractName));
    const int viewerStatus = runCommandLine(viewerLine, viewing->command);
    // The shell could not run the viewer: the file was never shown, so nothing is asked about
    // it. Any other status is the viewer's own business (a pager's, say).
    if (shellCouldNotRun(viewerStatus)) {
      viewing->commandFailed = true;
      // The file just written: its name passed the rules at the open.
      const std::optional<FullPath> extractFile =
          fullPathOf(extractPath(extractName), machine_.host.files);
      if (extractFile) {
        viewing->extractFile =
            machine_.host.files.openedHostPath(extractFile->path, extractFile->caseKept)
                .value_or(extractFile->caseKept);
      }
      raise(ErrorCode::illegalFunctionCall, Place::current(), viewing->command.ended());
    }
  }

  machine_.screen.clearScreen();
  machine_.screen.moveCursor(Row(10), Column(5));
  const Text keepAnswer =
      keyboard.promptLine({"Conserva este archivo. (s/n)", PromptForm::question})[0];
  if (upperCase(keepAnswer) == "N") {
    // Only what this extraction added goes: a file that was there before keeps what it held.
    if (added && !added->createdEmpty) {
      const ScopedStep<step::CutExtract> cutting(step_);
      channels.cutBack(extractPath(extractName), *added);
    } else {
      const ScopedStep<step::DeleteExtract> deleting(step_);
      channels.deleteFile(extractPath(extractName));
    }
    logMark = " <-- Eliminado";
  }
  machine_.output.channelLine(channel::titleLog, joinText(titleItem_, logMark));
}

}  // namespace vorn
