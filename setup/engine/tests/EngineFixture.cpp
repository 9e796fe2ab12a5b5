/*
 * Prepares and clears the shared state around each engine test, and gives the tests a way to
 * build, run and inspect one engine. The constructor empties the engine log, the pending arguments
 * and program file for the next TTestInstall, and the install registry tree. Load builds a form
 * with a MainInstall engine from text, and Run processes that engine. Logged and RunOnceValue read
 * back what the run left. FreeForm clears the form and the Engine pointer together, so a freed
 * engine is never used again.
 */
#include "EngineFixture.h"

#include "RestartTraces.h"
#include "objects/InstallLists.h"
#include "support/Registry.h"

namespace setup::testing {

EngineFixture::EngineFixture() {
  EngineLog().Lines.clear();
  // The default -s switch points at the scratch folder, so a run finds its loader path unless a
  // test empties NextArguments before Load.
  TTestInstall::NextArguments() = {"-s" + Scratch.Path()};
  TTestInstall::NextProgramFile().clear();
  testsupport::DeleteRegistryTree(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\URQ");
  if (InstallRecordKey() != nullptr) InstallRecordKey()->clear();
}

EngineFixture::~EngineFixture() {
  FreeForm();
  if (InstallRecordKey() != nullptr) InstallRecordKey()->clear();
  TTestInstall::NextArguments().clear();
  TTestInstall::NextProgramFile().clear();
}

void EngineFixture::Load(const std::string& Objects, const std::string& EngineLines) {
  FreeForm();
  Form.reset(new fw::TForm(nullptr));
  Form->InitFromText("object Form: TForm\n  object MainInstall: TTestInstall\n    Information.ProductName = '" +
                         std::string(kTestProduct) + "'\n" + EngineLines + "  end\n" + Objects + "end\n",
                     "TFORM");
  // Engine is null when the component is missing or of another class; ASSERT_NE then leaves only
  // Load, so callers must not go on to use Engine.
  Engine = dynamic_cast<TTestInstall*>(Form->FindComponent("MainInstall"));
  ASSERT_NE(Engine, nullptr);
  Engine->LogEvents();
}

void EngineFixture::Run() {
  try {
    Engine->Process();
  } catch (...) {
    fw::Application->HandleException(Engine);
  }
}

void EngineFixture::FreeForm() {
  Form.reset();
  Engine = nullptr;
}

std::vector<std::string> EngineFixture::Logged(const std::vector<std::string>& Prefixes) const {
  std::vector<std::string> lines;
  for (const std::string& line : EngineLog().Lines)
    for (const std::string& prefix : Prefixes)
      if (line.rfind(prefix, 0) == 0) {
        lines.push_back(line);
        break;
      }
  return lines;
}

std::string RunOnceValue(HKEY Root, const std::string& Name) {
  for (const testsupport::TRunOnceValue& value : testsupport::RunOnceValues())
    if (value.Root == Root && _stricmp(value.Name.c_str(), Name.c_str()) == 0) return value.Command;
  return {};
}

}  // namespace setup::testing
