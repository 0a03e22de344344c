// SPDX-License-Identifier: MIT
// What failed, for the line on standard error after an error stop: in the operator's terms
// (vorn.ini, which of its values a path came from) around the error's host-terms detail.

#include "extractor/extractor.h"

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

Text Extractor::diagnosis(const RunError& error) const {
  const ErrorCode code = error.code();
  const Text vorn = "vorn: ";
  // Whatever step the run was at: the transcript is what failed.
  if (isStandardOutputFailure(error)) return vorn + "cannot write " + error.detail();
  switch (step_) {
    case Step::settingsFile:
      return withDetail(vorn + "cannot read the settings file", error) +
             "; vorn.ini is read from the current folder" +
             (code == ErrorCode::fileNotFound ? "; vorn --init writes one there to start from"
                                              : "");
    case Step::settings:
      if (code == ErrorCode::inputPastEndOfFile) {
        Text line = vorn + settingsFile_ + " holds " + std::to_string(settingsRead_) +
                    " of the 4 values it needs; missing: ";
        for (std::size_t i = settingsRead_; i < 4; ++i) {
          line += kSettingNames[i];
          if (i + 1 < 4) line += ", ";
        }
        return line;
      }
      if (isOverLong(error)) {
        return vorn + settingsFile_ + " holds " + error.detail() + ", in " +
               kSettingNames[settingsRead_];
      }
      return withCause(vorn + "reading " + settingsFile_, error);
    case Step::folderLock: {
      const Text folder = lockSetting_ == 0 ? "the source folder" : "the output folder";
      const Text setting = lockSetting_ == 0 ? " (value 1 in vorn.ini)" : " (value 2 in vorn.ini)";
      if (folderHeld_) {
        const Text holder =
            folderHolder_ > 0 ? " (process " + std::to_string(folderHolder_) + ")" : "";
        return vorn + "another vorn run" + holder + " is working in " + folder + " " +
               lockedFolder_ + setting +
               "; one run at a time works in a folder, and this one stopped before unpacking or "
               "writing anything";
      }
      return withCause(vorn + "cannot lock " + folder + setting, error);
    }
    case Step::listing:
      // The listing reports a folder it may not read as it reports one without a match; only
      // the second has no archive to speak of.
      if (code == ErrorCode::fileNotFound && error.detail().ends_with(kNothingMatches)) {
        return withDetail(vorn + "no archive (*.zip) in the source folder", error) +
               "; the source folder is value 1 in vorn.ini";
      }
      return withCause(vorn + "cannot list the source folder " + settings_.sourceFolder +
                           " (value 1 in vorn.ini)",
                       error) +
             byteOrderMarkNote(settings_.sourceFolder) +
             missingDriveNote(settings_.sourceFolder, machine_.host.files);
    case Step::unpacking:
      if (!listedArchiveGone_.empty()) {
        return vorn + asTyped(archiveName_) + ", as listed, is the archive " + error.detail() +
               ", which has gone from the source folder since the listing; nothing was unpacked";
      }
      if (commandFailed_) {
        const Text line = vorn + "unpacking " + asTyped(archiveName_) +
                          " failed: " + asTyped(error.detail()) + "; no forward file is read";
        // Only an unpacker that never ran points at where it was looked for; one that ran
        // and failed has said why itself, on standard error.
        if (shellCouldNotRun(commandStatus_)) {
          return line + "; check the unpacker folder (value 4 in vorn.ini)" +
                 unquotedBlankNote(settings_.unzipFolder, commandStatus_);
        }
        if (endedBySignal(commandStatus_)) return line;
        return line + "; the unpacker ran, and its own message says why it failed";
      }
      return withDetail(vorn + "unpacking " + archiveName_, error) +
             (commandLine_.size() > kMaxCommandLength
                  ? "; it is made of the unpacker folder (value 4 in vorn.ini), the source "
                    "folder (value 1) twice and the archive name"
                  : "");
    case Step::forwardFile:
      if (code == ErrorCode::fileNotFound) {
        return withDetail(vorn + "no forward file after unpacking " + archiveName_, error) +
               "; the unpacker left no fwd in the source folder " + settings_.sourceFolder +
               " (value 1 in vorn.ini)";
      }
      return withCause(vorn + "cannot read the forward file", error);
    case Step::titleLog:
      if (code == ErrorCode::pathNotFound) {
        return withDetail(vorn + "the output folder " + settings_.outputFolder +
                              " (value 2 in vorn.ini) does not exist",
                          error) +
               missingDriveNote(settings_.outputFolder, machine_.host.files);
      }
      return withCause(vorn + "cannot create the title log", error);
    case Step::extractFile:
      if (code == ErrorCode::badFileName) {
        return withDetail(vorn + "the extract name \"" + asTyped(extractName_) +
                              "\" breaks a DOS name rule",
                          error) +
               (extractName_.find('.') != Text::npos
                    ? "; \".txt\" is added to the name typed, so it may hold no dot of its own"
                    : "");
      }
      return withCause(vorn + "cannot open the extract file", error);
    case Step::viewer:
      if (commandFailed_) {
        return vorn + "the viewer could not be run: " + asTyped(error.detail()) +
               "; check the viewer command (value 3 in vorn.ini), \"" +
               asTyped(settings_.viewerCommand) + "\"; the extract file " + extractFile_ +
               " is complete";
      }
      return withDetail(vorn + "showing the extract file", error) +
             (commandLine_.size() > kMaxCommandLength
                  ? "; it is made of the viewer command (value 3 in vorn.ini) and the extract "
                    "file's path"
                  : "");
    case Step::deleteExtract:
      return withCause(vorn + "cannot delete the extract file after the viewer", error);
    case Step::walk:
      if (isOverLong(error)) {
        return vorn + "the forward file " + forwardFile_ + " holds " + error.detail() + ", in " +
               kPieceNames[static_cast<int>(piece_)] + " of message " +
               std::to_string(messageNumber_);
      }
      if (code == ErrorCode::inputPastEndOfFile && error.detail().empty()) {
        return vorn + "the forward file " + forwardFile_ +
               " ends where the header or the title of a message was to be read";
      }
      break;
    case Step::other:
      break;
  }
  if (code == ErrorCode::diskFull && !error.detail().empty()) {
    return vorn + "cannot write " + error.detail();
  }
  return plainDiagnosis(error);
}

}  // namespace vorn
