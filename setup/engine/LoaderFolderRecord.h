// The record that the loader keeps in the temporary folder it makes for a run, as the
// folder's mark ("~loader.tag"): the process that made the folder, every file unpacked
// there, the installer processes that run from it and whether the folder waits for the
// continuation after a restart. Each line is written before what it records happens, and
// lines are only ever added at the end; a process may die in the middle of one, so a last
// line without its line end counts as never written. Portable code: the text only.
//
//   QLoad folder 1
//   loader <process id> <creation time>
//   file <name>                      (one for each file, before it is unpacked)
//   installer <process id> <creation time>
//   restart
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// The record's file name in the folder; the clean-up removes no folder without it.
inline constexpr char kLoaderFolderMarker[] = "~loader.tag";

// A process as no later process can be taken for it: its identifier may be given to a
// new process once it has ended, its creation time (100-nanosecond ticks since 1601) not.
struct TProcessIdentity {
  uint32_t Id = 0;
  uint64_t CreationTime = 0;
  bool operator==(const TProcessIdentity&) const = default;
};

struct TLoaderFolderRecord {
  TProcessIdentity Loader;
  std::vector<std::string> Files;  // plain names inside the folder
  std::vector<TProcessIdentity> Installers;
  bool WaitsForRestart = false;
  bool operator==(const TLoaderFolderRecord&) const = default;
};

// A name the record can list: one file right inside the folder, so not empty, "." or
// "..", without a path separator, drive colon, wildcard, quote or control character, not
// ending in a dot or a space (the system would open another name) and no device name
// (NUL, COM1.txt, ...).
bool IsLoaderFolderFileName(std::string_view Name);

// The lines of the record, each with its line end. The file line requires a name that
// IsLoaderFolderFileName accepts.
std::string LoaderRecordStartLines(const TProcessIdentity& Loader);
std::string LoaderRecordFileLine(std::string_view Name);
std::string LoaderRecordInstallerLine(const TProcessIdentity& Installer);
std::string LoaderRecordRestartLine();

// Reads a record. False when Text is not a loader's record: it does not start with the
// header and the loader's line as whole lines, or a whole line is of no known kind or
// malformed. A last line without its line end is left out; WholeSize receives the length
// of the whole lines, where the next line belongs.
bool ParseLoaderFolderRecord(std::string_view Text, TLoaderFolderRecord& Record, size_t& WholeSize);

}  // namespace setup
