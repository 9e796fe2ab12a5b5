// The uninstaller's removal of the files and folders a log names. Each logged file is
// judged by the ordered rules of UninstallFileRules.h (only what the installation's own
// record shows it made goes; whatever stays is named) and the verdict is carried out
// here: a program or library is unregistered first while it is held, the file is
// deleted, or, where it is in use, left to be deleted at the next restart; the use the
// installation counted under SharedDLLs goes back with the file (or after the user's
// answer), noted in the log first so that an uninstall run again after being stopped
// gives it back once. The folders the installation made go once empty, the deepest first;
// those left holding only files that go at the restart go at the restart too.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "UninstallFileRules.h"
#include "UninstallSteps.h"

namespace setup {

class TFileRemoval {
 public:
  // UninstallKey: the product's (below HKEY_LOCAL_MACHINE, no leading backslash), whose
  // log records the uses given back. NotRemoved receives one line for each thing that
  // stays, AtRestart the path of each file that goes at the next restart. RunningProgram:
  // the running uninstaller (empty when there is none), never deleted with the other
  // files; OwnProgram: the same when the product's uninstall command names it.
  TFileRemoval(const TFolderRules& Rules, const TRemovalCalls& Calls, std::string UninstallKey,
               const std::string& RunningProgram, std::string OwnProgram, std::vector<std::string>& NotRemoved,
               std::vector<std::string>& AtRestart);

  // The folders Log records as created by the installation that are still those folders.
  void FindMadeFolders(const TUninstallLog& Log);
  // Whether the running program that the uninstall command names may go as a file of the
  // installation (it goes last: MoveOwnProgramAway).
  bool OwnProgramMayGo(const TUninstallLog& Log);
  // Unregisters and deletes the "ActiveX" entries, then deletes the "Files" entries.
  void RemoveFiles(const TUninstallLog& Log);
  // The folders the installation made, once empty, the deepest first; those holding only
  // what goes at the restart go then; any other stays and is named. The folders of the
  // running program wait for it to move away.
  void RemoveMadeFolders();
  // A file that may go could neither be deleted nor left for the restart: the product's
  // entry stays, so that the uninstaller can be run again to finish.
  bool MustKeepEntry() const { return FMustKeepEntry; }

  // The running program, when it goes, leaves its folder for a fresh name in the
  // temporary folder (a rename on its volume, which Windows allows while it runs), which
  // is deleted at the next restart; its folders are left for the restart too, should the
  // removal stop now. On another volume the program goes at the restart. False when it
  // can do neither (the product's entry must stay).
  bool MoveOwnProgramAway();
  // Puts it back where it was (the product's entry stays after all).
  void PutOwnProgramBack();
  // Its folders, now empty, go now.
  void RemoveOwnProgramFolders();

 private:
  enum class TDeletion { Deleted, Gone, AtRestart, Stays };

  void RemoveFile(const std::string& Logged, const TFileRecord* Record, std::optional<TActiveXKind> Registration);
  bool UserLetsGo(TLoggedFile& File);
  void Unregister(TLoggedFile& File);
  TDeletion Delete(TLoggedFile& File);
  void GiveBackUse(TLoggedFile& File);
  // The help registration of a help file that went, when it names the file's folder.
  static void RemoveHelpRegistration(const std::string& Path);
  // What a made folder holds now: nothing, only what is leaving (files and folders that go
  // at the restart, the running program and its folders), or more.
  enum class THolds { Nothing, OnlyLeaving, More };
  THolds WhatFolderHolds(const std::string& Folder, bool& HoldsOwnProgram) const;
  bool LeaveForRestart(const std::string& Path);
  void Step(const std::string& Change) const {
    if (FCalls.BeforeChange) FCalls.BeforeChange(Change);
  }
  void NotRemoved(const std::string& Line) { FNotRemoved.push_back(Line); }

  TFileRemovalContext FContext;
  const TRemovalCalls& FCalls;
  std::string FUninstallKey;
  std::string FOwnProgram;
  std::string FOwnProgramFinal;
  std::string FParkedProgram;  // the running program's name in the temporary folder
  std::vector<std::string>& FNotRemoved;
  std::vector<std::string>& FAtRestart;
  std::vector<std::string> FChangedFolders;    // logged, no longer the folder made
  std::vector<TMadeFolder> FOwnProgramFolders;  // made folders that hold the running program, the deepest first
  std::set<std::string> FGivenBack;            // identities (TLoggedFile::Identity) whose use went back
  std::set<std::string> FLeaving;              // upper-case final paths that go at the restart
  bool FMustKeepEntry = false;
};

}  // namespace setup
