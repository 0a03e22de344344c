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
  step::FolderLock& locking = step_.moveTo(step::FolderLock{});
  lockFolderOf(settings_.sourceFolder, "fwd", 0, locking);
  lockFolderOf(settings_.outputFolder, "fwd.id", 1, locking);
  noteOutputFolderWithoutSeparator();
  endRequested_ = false;
  step_.moveTo(step::Listing{});
  showOpeningScreen();
  const Text forwardFile = openForwardFile(unpackArchive());
  step_.moveTo(step::TitleLog{});
  machine_.channels.openChannel(joinText(settings_.outputFolder, "fwd.id"), channel::titleLog,
                                OpenMode::output);
  step_.moveTo(step::Walk{.forwardFile = forwardFile});
  while (!machine_.channels.atEnd(channel::forwardFile) && !endRequested_) {
    if (!offerMessage()) break;
  }
  // The title log stays open: the end of the run closes it with every other channel, and
  // its last block reaches the file only then.
  machine_.channels.closeChannel(channel::forwardFile);
}

void Extractor::readSettings() {
  ChannelTable& channels = machine_.channels;
  step_.moveTo(step::SettingsFile{});
  channels.openChannel("vorn.ini", channel::settingsFile, OpenMode::input);
  step::SettingsValues& reading = step_.moveTo(step::SettingsValues{
      .settingsFile =
          machine_.host.files.hostPathOf(channels.findChannel(channel::settingsFile)->fullPath)});
  // One item at a time, as one statement of four takes them, so that a file that ends early
  // tells how many it held.
  Text* const fields[] = {&settings_.sourceFolder, &settings_.outputFolder,
                          &settings_.viewerCommand, &settings_.unzipFolder};
  for (Text* field : fields) {
    *field = readItem(channels, channel::settingsFile);
    ++reading.read;
  }
  channels.closeChannel(channel::settingsFile);
}

void Extractor::lockFolderOf(const Text& folderSetting, const Text& fileName, std::size_t setting,
                             step::FolderLock& locking, Place at) {
  platform::HostFiles& files = machine_.host.files;
  const std::optional<FullPath> full = fullPathOf(joinText(folderSetting, fileName, at), files);
  if (!full || full->isPattern) return;
  const Text folder = folderPart(full->path);
  // Named before the lock is asked for: a lock refused for want of a descriptor leaves none
  // to read the folders on the way with.
  locking.folder = files.hostPathOf(folder);
  if (locking.folder.empty()) locking.folder = folderSetting;
  const platform::DosError refusal = files.lockFolder(folder);
  if (refusal == platform::DosError::none || refusal == platform::DosError::fileNotFound ||
      refusal == platform::DosError::pathNotFound) {
    return;
  }
  locking.setting = setting;
  if (refusal == platform::DosError::lockViolation) {
    locking.held = true;
    locking.holder = files.lockHolder(folder);
    raise(ErrorCode::permissionDenied, at, locking.folder);
  }
  const std::string reason = files.lastFailure();
  raise(hostError(HostRequest::lock, refusal), at,
        locking.folder + (reason.empty() ? "" : ": " + reason));
}

void Extractor::noteOutputFolderWithoutSeparator() {
  const Text& folder = settings_.outputFolder;
  if (!machine_.host.notice || folder.empty()) return;
  const char last = folder.back();
  if (last == '/' || last == '\\' || last == ':') return;
  platform::HostFiles& files = machine_.host.files;
  const std::optional<FullPath> full = fullPathOf(folder, files);
  if (!full || full->isPattern) return;
  platform::DirectorySearch search;
  const platform::Outcome<platform::FoundEntry> found =
      files.findFirst(full->path, platform::attribute::folder, search);
  if (!found.ok() || (found.value.attributes & platform::attribute::folder) == 0) return;
  machine_.host.notice("vorn: the output folder \"" + folder +
                       "\" (value 2 in vorn.ini) is the folder " + files.hostPathOf(full->path) +
                       " without a / at its end, and the file names are joined to it as they "
                       "are: the files go beside that folder, as " +
                       folder + "NAME.txt and " + folder + "fwd.id; a folder ends with /, as in " +
                       folder + "/");
}

void Extractor::showOpeningScreen() {
  OutputStatement& out = machine_.output;
  out.screenLine("***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***");
  out.screenLine("");
  out.screenLine("");
  listing_ =
      listFiles(machine_.screen, machine_.host.files, joinText(settings_.sourceFolder, "*.zip"));
  out.screenLine("");
  out.screenText("Se crear\xa0n los archivos ");
  out.screenText(settings_.outputFolder);
  // "FDW.TXT;", letters swapped and semicolon kept, as the program has always shown it: the
  // opening screen stays byte for byte what operators know, and the batch cases check it.
  out.screenText("FDW.TXT;");
  out.screenLine(" con la Salida");
  out.screenText("y el ");
  out.screenText(settings_.outputFolder);
  out.screenText("FWD.ID");
  out.screenLine(" con los t\xa1tulos elegidos.");
}

int Extractor::unpackArchive() {
  step_.moveTo(step::Quiet{});
  const Text archiveName = machine_.keyboard.promptLine({"Archivo a descomprimir: "})[0];
  step::Unpacking& unpacking = step_.moveTo(step::Unpacking{});
  unpacking.archiveName = archiveName;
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
      unpacking.listedArchiveGone = listed->hostName;
      raise(ErrorCode::fileNotFound, Place::current(),
            machine_.host.files.hostPathOf(folderPart(listing_.pattern)) + listed->hostName);
    }
    commandLine.knownPath(archivePath, std::move(*hostPath));
  } else {
    commandLine.path(archivePath, ".ZIP");
  }
  commandLine.command(" ");
  commandLine.path(s.sourceFolder);
  return runCommandLine(commandLine, unpacking.command);
}

Text Extractor::openForwardFile(int unpackerStatus, Place at) {
  if (unpackerStatus != 0) {
    // The unpacker says it unpacked nothing: a fwd still in the source folder is an earlier
    // archive's, and is not walked as this one's.
    step::Unpacking& unpacking = step_.as<step::Unpacking>();
    unpacking.commandFailed = true;
    raise(ErrorCode::fileNotFound, at, unpacking.command.ended());
  }
  step_.moveTo(step::ForwardFile{.archiveName = step_.as<step::Unpacking>().archiveName});
  machine_.channels.openChannel(joinText(settings_.sourceFolder, "fwd"), channel::forwardFile,
                                OpenMode::input, at);
  return machine_.host.files.hostPathOf(
      machine_.channels.findChannel(channel::forwardFile)->fullPath);
}

int Extractor::runCommandLine(const CommandLine& commandLine, CommandRun& run, Place at) {
  run.dosText = commandLine.dosText(at);
  run.status = runCommand(machine_, commandLine, at);
  return run.status;
}

Text CommandRun::ended() const {
  Text line = "the command line \"" + dosText + "\" ended with status " + std::to_string(status);
  const Text meaning = shellMeaningOf(status);
  return meaning.empty() ? line : line + " (" + meaning + ")";
}

}  // namespace vorn
