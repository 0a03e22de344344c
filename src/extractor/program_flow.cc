// SPDX-License-Identifier: MIT
// The spine of the run: settings, opening screen, unpacking, the message loop.

#include <string>

#include "extractor/extractor.h"
#include "platform/host_files.h"
#include "system/folder_listing.h"
#include "system/machine.h"
#include "system/run_command.h"
#include "textfile/item_reader.h"
#include "textfile/path_rules.h"

namespace vorn {

void Extractor::run() {
  machine_.screen.clearScreen();
  readSettings();
  noteOutputFolderWithoutSeparator();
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
  out.writeLine("***  Extractor de FWD en formato FBB v.1.4 por Zandrevo ***");
  out.writeLine("");
  out.writeLine("");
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
  commandLine.path(joinText(s.sourceFolder, archiveName), ".ZIP");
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
