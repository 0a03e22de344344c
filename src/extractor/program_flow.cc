// The spine of the run: settings, opening screen, unpacking, the message loop.

#include "extractor/extractor.h"
#include "system/folder_listing.h"
#include "system/machine.h"
#include "system/run_command.h"
#include "textfile/item_reader.h"

namespace vorn {

void Extractor::run() {
  machine_.screen.clearScreen();
  readSettings();
  endRequested_ = "n";
  showOpeningScreen();
  unpackArchive();
  machine_.channels.openChannel(joinText(settings_.sourceFolder, "fwd"), channel::forwardFile,
                                OpenMode::input);
  machine_.channels.openChannel(joinText(settings_.outputFolder, "fwd.id"), channel::titleLog,
                                OpenMode::output);
  while (!machine_.channels.atEnd(channel::forwardFile) && endRequested_ != "s") offerMessage();
  // The title log stays open: the end of the run closes it with every other channel, and
  // its last block reaches the file only then.
  machine_.channels.closeChannel(channel::forwardFile);
}

void Extractor::readSettings() {
  ChannelTable& channels = machine_.channels;
  channels.openChannel("vorn.ini", channel::forwardFile, OpenMode::input);
  std::vector<Text> items = readItems(channels, channel::forwardFile, 4);
  settings_ = {items[0], items[1], items[2], items[3]};
  channels.closeChannel(channel::forwardFile);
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

void Extractor::unpackArchive() {
  const Text archiveName = machine_.keyboard.promptLine({"Archivo a descomprimir: "})[0];
  const Settings& s = settings_;
  Text commandLine = joinText(s.unzipFolder, "pkunzip ");
  commandLine = joinText(commandLine, s.sourceFolder);
  commandLine = joinText(commandLine, archiveName);
  commandLine = joinText(commandLine, " ");
  commandLine = joinText(commandLine, s.sourceFolder);
  runCommand(machine_.screen, machine_.host.commands, commandLine);
}

}  // namespace vorn
