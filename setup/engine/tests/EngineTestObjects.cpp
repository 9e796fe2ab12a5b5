/*
 * Provides the test doubles for the engine tests, which all report into one shared, ordered log.
 * TTestInstall takes its command line and program file from static slots at construction, so a
 * test fills NextArguments and NextProgramFile before the engine is created. Its exit and message
 * overrides count and log each call, and reach the real behaviour only when AsTheProgramDoes is
 * set. TListener logs each broadcast code and throws a user abort on CancelAt. The phase objects
 * log and may fail, and TDeferringObject queues work for after a reboot.
 */
#include "EngineTestObjects.h"

#include <windows.h>

#include <algorithm>
#include <fstream>

#include "objects/StatusParameters.h"

namespace setup::testing {

bool TEngineLog::Contains(const std::string& Line) const {
  return IndexOf(Line) >= 0;
}

// Finds the first match by linear search: with Lines {"a","b","a"}, IndexOf("a") is 0.
int TEngineLog::IndexOf(const std::string& Line) const {
  auto it = std::find(Lines.begin(), Lines.end(), Line);
  return it == Lines.end() ? -1 : static_cast<int>(it - Lines.begin());
}

// A function-local static, so every engine and object in the process writes to the same log.
// Nothing here ever clears it.
TEngineLog& EngineLog() {
  static TEngineLog log;
  return log;
}

const fw::TClass& TTestInstall::StaticClass() {
  // The class record is built once, on the first call, and reused after that.
  static const fw::TClass cls = fw::TClassDef<TTestInstall>().Creatable();
  return cls;
}

// The constructor copies both static slots. Later changes to a slot do not reach this engine, and
// a slot keeps its value for every engine built after it.
TTestInstall::TTestInstall(fw::TComponent* AOwner)
    : TInstall(AOwner), FArguments(NextArguments()), FProgramFile(NextProgramFile()) {}

std::vector<std::string>& TTestInstall::NextArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

std::string& TTestInstall::NextProgramFile() {
  static std::string file;
  return file;
}

std::string TTestInstall::ProgramFileName() const {
  // An empty slot means the base class's own program file.
  return FProgramFile.empty() ? TInstall::ProgramFileName() : FProgramFile;
}

// The call is counted and logged even when nothing quits. PostQuitMessage queues WM_QUIT on the
// calling thread, so the test must remove it itself.
void TTestInstall::TerminateApplication() {
  ++Terminations;
  EngineLog().Add("terminate");
  if (AsTheProgramDoes) PostQuitMessage(0);
}

// The log line is "error " plus the message, for example "error Link failed".
void TTestInstall::ShowError(const fw::Exception& E) {
  Errors.push_back(E.Message());
  EngineLog().Add("error " + E.Message());
  if (AsTheProgramDoes) TInstall::ShowError(E);
}

void TTestInstall::ShowMessage(const std::string& Text) {
  Messages.push_back(Text);
  EngineLog().Add("message " + Text);
  if (AsTheProgramDoes) TInstall::ShowMessage(Text);
}

void TTestInstall::ShowWarning(const std::string& Text) {
  Warnings.push_back(Text);
  EngineLog().Add("warning " + Text);
  if (AsTheProgramDoes) TInstall::ShowWarning(Text);
}

void TTestInstall::LogEvents() {
  // Each notify event ignores its sender and logs only its name. The captured pointers are string
  // literals, so they outlive the handlers.
  auto notify = [](const char* Name) { return fw::TNotifyEvent([Name](fw::TObject*) { EngineLog().Add(Name); }); };
  OnAfterInitialized = notify("OnAfterInitialized");
  OnBeforeReadArchiveInfo = notify("OnBeforeReadArchiveInfo");
  OnAfterReadArchiveInfo = notify("OnAfterReadArchiveInfo");
  OnBeforeNotifyBadInstall = notify("OnBeforeNotifyBadInstall");
  OnAfterNotifyBadInstall = notify("OnAfterNotifyBadInstall");
  OnBeforeNotifyGoodInstall = notify("OnBeforeNotifyGoodInstall");
  OnAfterNotifyGoodInstall = notify("OnAfterNotifyGoodInstall");
  // These events have other signatures, so they get lambdas of their own. Their bool& arguments
  // are left untouched.
  OnBeforeInstallObjects = [](TInstallContainer*) { EngineLog().Add("OnBeforeInstallObjects"); };
  OnAfterInstallObjects = [](TInstallContainer*, bool WasAborted) {
    EngineLog().Add(WasAborted ? "OnAfterInstallObjects aborted" : "OnAfterInstallObjects");
  };
  OnBeforeShutdown = [](TCustomInstall*, bool&) { EngineLog().Add("OnBeforeShutdown"); };
  OnBeforeCleanup = [](TCustomInstall*, bool&) { EngineLog().Add("OnBeforeCleanup"); };
}

const fw::TClass& TListener::StaticClass() {
  using T = TListener;
  // Container and CancelAt are published so that a form can set them.
  static const fw::TClass cls = fw::TClassDef<T>()
                                    .Creatable()
                                    .Component("Container", &T::Container, &T::SetContainer)
                                    .Integer("CancelAt", &T::CancelAt, &T::SetCancelAt);
  return cls;
}

// Steps run in order: log the code, log the status text when PO is a TMessageParameter, call
// OnCode, and only then throw. OnCode therefore still sees the cancelling code.
void TListener::InformationEvent(fw::TObject* Sender, int Code, fw::TObject* PO) {
  EngineLog().Add("code " + std::to_string(Code));
  if (auto* message = dynamic_cast<TMessageParameter*>(PO)) EngineLog().Add("status " + message->Text);
  if (OnCode) OnCode(Code);
  if (Code == FCancelAt) throw EAIUserAbort();
}

namespace {
// All four kind classes share one definition with the same published properties: Container, Fail
// and Include.
template <class T>
fw::TClassDef<T> KindClassDef() {
  fw::TClassDef<T> def;
  def.Creatable()
      .Component("Container", &T::Container, &T::SetContainer)
      .Boolean("Fail", &T::Fail, &T::SetFail)
      .Boolean("Include", &T::Include, &T::SetInclude);
  return def;
}
}  // namespace

const fw::TClass& TStepObject::StaticClass() {
  static const fw::TClass cls = KindClassDef<TStepObject>();
  return cls;
}
const fw::TClass& TLinkGroupObject::StaticClass() {
  static const fw::TClass cls = KindClassDef<TLinkGroupObject>();
  return cls;
}
const fw::TClass& TLinkObject::StaticClass() {
  static const fw::TClass cls = KindClassDef<TLinkObject>();
  return cls;
}
const fw::TClass& TRegistryStepObject::StaticClass() {
  static const fw::TClass cls = KindClassDef<TRegistryStepObject>();
  return cls;
}

const fw::TClass& TDeferringObject::StaticClass() {
  using T = TDeferringObject;
  static const fw::TClass cls = fw::TClassDef<T>()
                                    .Creatable()
                                    .Component("Container", &T::Container, &T::SetContainer)
                                    .String("DeleteLater", &T::DeleteLater, &T::SetDeleteLater)
                                    .String("FinishedMarker", &T::FinishedMarker, &T::SetFinishedMarker);
  return cls;
}

namespace {
// A name relative to the engine's source folder.
std::string InSourceDir(const std::string& Name) {
  // Empty names, names with a drive colon and names starting with a backslash are returned as
  // given. "marker.txt" becomes EngineSourceDir() + "\marker.txt".
  if (Name.empty() || Name.find(':') != std::string::npos || Name[0] == '\\') return Name;
  return GlobalInstall()->EngineSourceDir() + "\\" + Name;
}
}  // namespace

// The base install runs first. Then the object queues itself as kind 0, the DeleteLater file as
// kind 1, and asks for the reboot.
void TDeferringObject::Install() {
  TInstallObject::Install();
  TInstallEngine* engine = GlobalInstall();
  engine->EngineAddUnfinished(Name(), 0);
  if (!FDeleteLater.empty()) engine->EngineAddUnfinished(InSourceDir(FDeleteLater), 1);
  engine->EngineRequestReboot();
}

void TDeferringObject::FinishAfterReboot() {
  EngineLog().Add("finish " + Name());
  // "finish" is logged even when no marker is set. The temporary stream is flushed and closed at
  // the end of the statement.
  if (FFinishedMarker.empty()) return;
  std::ofstream(InSourceDir(FFinishedMarker)) << "finished";
}

// Registers the seven test classes.
void RegisterEngineTestClasses() {
  fw::RegisterClasses({&TTestInstall::StaticClass(), &TListener::StaticClass(), &TStepObject::StaticClass(),
                       &TLinkGroupObject::StaticClass(), &TLinkObject::StaticClass(),
                       &TRegistryStepObject::StaticClass(), &TDeferringObject::StaticClass()});
}

}  // namespace setup::testing
