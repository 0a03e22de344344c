// SPDX-License-Identifier: MIT
// What failed, for the line on standard error after an error stop: in the operator's terms
// (vorn.ini, which of its values a path came from) around the error's host-terms detail.

#include "extractor/extractor.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/redirected_output.h"
#include "platform/cp437.h"
#include "platform/host_files.h"
#include "system/folder_listing.h"
#include "system/machine.h"
#include "system/program_end.h"
#include "system/run_command.h"
#include "textfile/item_rules.h"

namespace vorn {
namespace {

constexpr const char* kSettingNames[] = {
    "the source folder (value 1)",
    "the output folder (value 2)",
    "the viewer command (value 3)",
    "the unpacker folder (value 4)",
};

// A typed text as the host's terminal shows it.
Text asTyped(const Text& text) {
  Text shown;
  for (char c : text) shown += platform::cp437::glyph(static_cast<std::uint8_t>(c));
  return shown;
}

// The line, then the error's detail, or its message when it has none.
Text withDetail(const Text& line, const RunError& error) {
  return line + ": " + (error.detail().empty() ? Text(error.what()) : error.detail());
}

// The line, the error's message, then its detail.
Text withCause(const Text& line, const RunError& error) {
  Text full = line + ": " + error.what();
  if (!error.detail().empty()) full += ": " + error.detail();
  return full;
}

// An item or a line over the limit of what one read may gather.
bool isOverLong(const RunError& error) {
  return error.code() == ErrorCode::illegalFunctionCall &&
         error.detail() == item_rules::kOverLongDetail;
}

constexpr const char* kPieceNames[] = {"the header", "the title", "the body"};

// Editors that save UTF-8 with a byte-order mark put its three bytes before the first value,
// where they show as nothing in the path the line names.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The unpacker folder is shell text: a blank in it, with no quote around it, splits the
// command where the folder stands, and the shell then finds no such command.
Text unquotedBlankNote(const Text& unzipFolder, int status) {
  if (!shellCouldNotRun(status)) return "";
  if (unzipFolder.find_first_of(" \t") == Text::npos) return "";
  if (unzipFolder.find_first_of("'\"\\") != Text::npos) return "";
  return "; the unpacker folder is shell text, so a folder with a space in it needs quotes of "
         "its own in vorn.ini, as in '" +
         unzipFolder + "'";
}

// A folder setting that names a drive the host does not have: the open or search says only
// that nothing is there.
Text missingDriveNote(const Text& folder, platform::HostFiles& files) {
  if (folder.size() < 2 || folder[1] != ':') return "";
  const char drive = upperCaseByte(folder[0]);
  const char current = files.currentDrive();
  if (drive == current || files.currentFolder(drive)) return "";
  return std::string("; there is no drive ") + drive + ": here, only " + current +
         ":, which is the root folder /";
}

Text byteOrderMarkNote(const Text& sourceFolder) {
  if (!sourceFolder.starts_with(kByteOrderMark)) return "";
  return "; vorn.ini begins with a UTF-8 byte-order mark (the bytes EF BB BF), which is read "
         "as the start of the source folder: save vorn.ini without it";
}

}  // namespace

namespace step {

std::optional<Text> SettingsFile::line(const RunError& error, const StepContext&) const {
  return withDetail("vorn: cannot read the settings file", error) +
         "; vorn.ini is read from the current folder" +
         (error.code() == ErrorCode::fileNotFound ? "; vorn --init writes one there to start from"
                                                  : "");
}

std::optional<Text> SettingsValues::line(const RunError& error, const StepContext&) const {
  if (error.code() == ErrorCode::inputPastEndOfFile) {
    Text line = "vorn: " + settingsFile + " holds " + std::to_string(read) +
                " of the 4 values it needs; missing: ";
    for (std::size_t i = read; i < 4; ++i) {
      line += kSettingNames[i];
      if (i + 1 < 4) line += ", ";
    }
    return line;
  }
  if (isOverLong(error)) {
    return "vorn: " + settingsFile + " holds " + error.detail() + ", in " + kSettingNames[read];
  }
  return withCause("vorn: reading " + settingsFile, error);
}

std::optional<Text> FolderLock::line(const RunError& error, const StepContext&) const {
  const Text name = setting == 0 ? "the source folder" : "the output folder";
  const Text value = setting == 0 ? " (value 1 in vorn.ini)" : " (value 2 in vorn.ini)";
  if (held) {
    const Text process = holder > 0 ? " (process " + std::to_string(holder) + ")" : "";
    return "vorn: another vorn run" + process + " is working in " + name + " " + folder + value +
           "; one run at a time works in a folder, and this one stopped before unpacking or "
           "writing anything";
  }
  return withCause("vorn: cannot lock " + name + value, error);
}

std::optional<Text> Listing::line(const RunError& error, const StepContext& context) const {
  // The listing reports a folder it may not read as it reports one without a match; only
  // the second has no archive to speak of.
  if (error.code() == ErrorCode::fileNotFound && error.detail().ends_with(kNothingMatches)) {
    return withDetail("vorn: no archive (*.zip) in the source folder", error) +
           "; the source folder is value 1 in vorn.ini";
  }
  const Text& folder = context.settings.sourceFolder;
  return withCause("vorn: cannot list the source folder " + folder + " (value 1 in vorn.ini)",
                   error) +
         byteOrderMarkNote(folder) + missingDriveNote(folder, context.files);
}

std::optional<Text> Quiet::line(const RunError&, const StepContext&) const {
  return std::nullopt;
}

std::optional<Text> Unpacking::line(const RunError& error, const StepContext& context) const {
  if (!listedArchiveGone.empty()) {
    return "vorn: " + asTyped(archiveName) + ", as listed, is the archive " + error.detail() +
           ", which has gone from the source folder since the listing; nothing was unpacked";
  }
  if (commandFailed) {
    const Text line = "vorn: unpacking " + asTyped(archiveName) +
                      " failed: " + asTyped(error.detail()) + "; no forward file is read";
    // Only an unpacker that never ran points at where it was looked for; one that ran
    // and failed has said why itself, on standard error.
    if (shellCouldNotRun(command.status)) {
      return line + "; check the unpacker folder (value 4 in vorn.ini)" +
             unquotedBlankNote(context.settings.unzipFolder, command.status);
    }
    if (endedBySignal(command.status)) return line;
    return line + "; the unpacker ran, and its own message says why it failed";
  }
  return withDetail("vorn: unpacking " + archiveName, error) +
         (command.dosText.size() > kMaxCommandLength
              ? "; it is made of the unpacker folder (value 4 in vorn.ini), the source "
                "folder (value 1) twice and the archive name"
              : "");
}

std::optional<Text> ForwardFile::line(const RunError& error, const StepContext& context) const {
  if (error.code() == ErrorCode::fileNotFound) {
    return withDetail("vorn: no forward file after unpacking " + archiveName, error) +
           "; the unpacker left no fwd in the source folder " + context.settings.sourceFolder +
           " (value 1 in vorn.ini)";
  }
  return withCause("vorn: cannot read the forward file", error);
}

std::optional<Text> TitleLog::line(const RunError& error, const StepContext& context) const {
  if (error.code() == ErrorCode::pathNotFound) {
    const Text& folder = context.settings.outputFolder;
    return withDetail("vorn: the output folder " + folder + " (value 2 in vorn.ini) does not exist",
                      error) +
           missingDriveNote(folder, context.files);
  }
  return withCause("vorn: cannot create the title log", error);
}

std::optional<Text> Walk::line(const RunError& error, const StepContext& context) const {
  if (isOverLong(error)) {
    return "vorn: the forward file " + forwardFile + " holds " + error.detail() + ", in " +
           kPieceNames[static_cast<int>(piece)] + " of message " + std::to_string(messageNumber);
  }
  if (error.code() == ErrorCode::inputPastEndOfFile && error.detail().empty()) {
    return "vorn: the forward file " + forwardFile +
           " ends where the header or the title of a message was to be read";
  }
  // Only a file written to while the walk goes on (the title log, an extract file) is
  // refused so: its name no longer reaches it.
  if (error.code() == ErrorCode::pathNotFound) {
    return withDetail("vorn: the output folder " + context.settings.outputFolder +
                          " (value 2 in vorn.ini) changed under the run, and nothing more "
                          "is written into the file",
                      error);
  }
  return std::nullopt;
}

std::optional<Text> ExtractFile::line(const RunError& error, const StepContext&) const {
  if (error.code() == ErrorCode::badFileName) {
    return withDetail(
               "vorn: the extract name \"" + asTyped(extractName) + "\" breaks a DOS name rule",
               error) +
           (extractName.find('.') != Text::npos
                ? "; \".txt\" is added to the name typed, so it may hold no dot of its own"
                : "");
  }
  return withCause("vorn: cannot open the extract file", error);
}

std::optional<Text> Viewer::line(const RunError& error, const StepContext& context) const {
  if (commandFailed) {
    return "vorn: the viewer could not be run: " + asTyped(error.detail()) +
           "; check the viewer command (value 3 in vorn.ini), \"" +
           asTyped(context.settings.viewerCommand) + "\"; the extract file " + extractFile +
           " is complete";
  }
  return withDetail("vorn: showing the extract file", error) +
         (command.dosText.size() > kMaxCommandLength
              ? "; it is made of the viewer command (value 3 in vorn.ini) and the extract "
                "file's path"
              : "");
}

std::optional<Text> DeleteExtract::line(const RunError& error, const StepContext&) const {
  return withCause("vorn: cannot delete the extract file after the viewer", error);
}

std::optional<Text> CutExtract::line(const RunError& error, const StepContext&) const {
  return withCause("vorn: cannot take the message back off the extract file after the viewer",
                   error);
}

}  // namespace step

Text Extractor::diagnosis(const RunError& error) const {
  // Whatever step the run was at: the transcript is what failed.
  if (isStandardOutputFailure(error)) return "vorn: cannot write " + error.detail();
  if (std::optional<Text> line = step_.line(error, {settings_, machine_.host.files})) {
    return *std::move(line);
  }
  if (error.code() == ErrorCode::diskFull && !error.detail().empty()) {
    return "vorn: cannot write " + error.detail();
  }
  return plainDiagnosis(error);
}

}  // namespace vorn
