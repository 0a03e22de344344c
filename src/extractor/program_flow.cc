// SPDX-License-Identifier: MIT
// The spine of the run: settings, opening screen, unpacking, the message loop.

#include <optional>
#include <string>

#include "extractor/extractor.h"
#include "platform/host_files.h"
#include "system/folder_listing.h"
#include "system/machine.h"
#include "system/run_command.h"
#include "textfile/file_errors.h"
#include "textfile/item_reader.h"
#include "textfile/path_rules.h"

namespace vorn {

void Extractor::run() {
  machine_.screen.clearScreen();
  readSettings();
  // One run at a time in a folder: the unpacker replaces the forward file in the source
  // folder, and the title log and extract files are written in the output folder.
  step_ = Step::folderLock;
  lockFolderOf(settings_.sourceFolder, "fwd", 0);
  lockFolderOf(settings_.outputFolder, "fwd.id", 1);
  endRequested_ = "n";
  step_ = Step::listing;
  showOpeningScreen();
  openForwardFile(unpackArchive());
  step_ = Step::titleLog;
  machine_.channels.openChannel(joinText(settings_.outputFolder, "fwd.id"), channel::titleLog,
                                OpenMode::output);
  step_ = Step::walk;
  while (!machine_.channels.atEnd(channel::forwardFile) && endRequested_ != "s") {
    if (!offerMessage()) break;
  }
  // The title log stays open: the end of the run closes it with every other channel, and
  // its last block reaches the file only then.
  machine_.channels.closeChannel(channel::forwardFile);
}

void Extractor::readSettings() {
  ChannelTable& channels = machine_.channels;
  step_ = Step::settingsFile;
  channels.openChannel("vorn.ini", channel::forwardFile, OpenMode::input);
  settingsFile_ =
      machine_.host.files.hostPathOf(channels.findChannel(channel::forwardFile)->fullPath);
  step_ = Step::settings;
  // One item at a time, as one statement of four takes them, so that a file that ends early
  // tells how many it held.
  Text* const fields[] = {&settings_.sourceFolder, &settings_.outputFolder,
                          &settings_.viewerCommand, &settings_.unzipFolder};
  for (Text* field : fields) {
    *field = readItem(channels, channel::forwardFile);
    ++settingsRead_;
  }
  channels.closeChannel(channel::forwardFile);
}

void Extractor::lockFolderOf(const Text& folderSetting, const Text& fileName, std::size_t setting,
                             Place at) {
  platform::HostFiles& files = machine_.host.files;
  const std::optional<FullPath> full = fullPathOf(joinText(folderSetting, fileName, at), files);
  if (!full || full->isPattern) return;
  const Text folder = folderPart(full->path);
  // Named before the lock is asked for: a lock refused for want of a descriptor leaves none
  // to read the folders on the way with.
  lockedFolder_ = files.hostPathOf(folder);
  if (lockedFolder_.empty()) lockedFolder_ = folderSetting;
  const platform::DosError refusal = files.lockFolder(folder);
  if (refusal == platform::DosError::none || refusal == platform::DosError::fileNotFound ||
      refusal == platform::DosError::pathNotFound) {
    return;
  }
  lockSetting_ = setting;
  if (refusal == platform::DosError::lockViolation) {
    folderHeld_ = true;
    folderHolder_ = files.lockHolder(folder);
    raise(ErrorCode::permissionDenied, at, lockedFolder_);
  }
  const std::string reason = files.lastFailure();
  raise(hostError(HostRequest::lock, refusal), at,
        lockedFolder_ + (reason.empty() ? "" : ": " + reason));
}

void Extractor::showOpeningScreen() {
  OutputStatement& out = machine_.output;
  out.writeLine("***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***");
  out.writeLine("");
  out.writeLine("");
  listing_ =
      listFiles(machine_.screen, machine_.host.files, joinText(settings_.sourceFolder, "*.zip"));
  out.writeLine("");
  out.writeText("Se crear\xa0n los archivos ");
  out.writeText(settings_.outputFolder);
  // "FDW.TXT;", letters swapped and semicolon kept, as the program has always shown it: the
  // opening screen stays byte for byte what operators know, and the batch cases check it.
  out.writeText("FDW.TXT;");
  out.writeLine(" con la Salida");
  out.writeText("y el ");
  out.writeText(settings_.outputFolder);
  out.writeText("FWD.ID");
  out.writeLine(" con los t\xa1tulos elegidos.");
}

int Extractor::unpackArchive() {
  step_ = Step::other;
  const Text archiveName = machine_.keyboard.promptLine({"Archivo a descomprimir: "})[0];
  archiveName_ = archiveName;
  step_ = Step::unpacking;
  const Settings& s = settings_;
  // The unpacker's folder is the operator's command text; the archive and the target folder
  // are paths the program forms. pkunzip adds ".ZIP" to an archive name without extension,
  // so the name typed so (a listed alias too) reaches the archive pkunzip would have found.
  CommandLine commandLine;
  commandLine.command(joinText(s.unzipFolder, "pkunzip "));
  const Text archivePath = joinText(s.sourceFolder, archiveName);
  if (const platform::FoundEntry* listed = listing_.find(archiveName, ".ZIP")) {
    // The archive the listing showed under that name, or its host name: found again by its
    // host name, as the folder's aliases move when an archive goes or comes meanwhile.
    std::optional<std::string> hostPath = listing_.hostPathNow(machine_.host.files, *listed);
    if (!hostPath) {
      listedArchiveGone_ = listed->hostName;
      raise(ErrorCode::fileNotFound, Place::current(),
            machine_.host.files.hostPathOf(folderPart(listing_.pattern)) + listed->hostName);
    }
    commandLine.knownPath(archivePath, std::move(*hostPath));
  } else {
    commandLine.path(archivePath, ".ZIP");
  }
  commandLine.command(" ");
  commandLine.path(s.sourceFolder);
  return runCommandLine(commandLine);
}

void Extractor::openForwardFile(int unpackerStatus, Place at) {
  if (unpackerStatus != 0) {
    // The unpacker says it unpacked nothing: a fwd still in the source folder is an earlier
    // archive's, and is not walked as this one's.
    commandFailed_ = true;
    raise(ErrorCode::fileNotFound, at, commandEnded());
  }
  step_ = Step::forwardFile;
  machine_.channels.openChannel(joinText(settings_.sourceFolder, "fwd"), channel::forwardFile,
                                OpenMode::input, at);
  forwardFile_ =
      machine_.host.files.hostPathOf(machine_.channels.findChannel(channel::forwardFile)->fullPath);
}

int Extractor::runCommandLine(const CommandLine& commandLine, Place at) {
  commandLine_ = commandLine.dosText(at);
  commandStatus_ = runCommand(machine_, commandLine, at);
  return commandStatus_;
}

Text Extractor::commandEnded() const {
  Text line = "the command line \"" + commandLine_ + "\" ended with status " +
              std::to_string(commandStatus_);
  const Text meaning = shellMeaningOf(commandStatus_);
  return meaning.empty() ? line : line + " (" + meaning + ")";
}

}  // namespace vorn
