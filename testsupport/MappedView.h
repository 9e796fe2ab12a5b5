// A file mapped as another program may map it: its handles closed at once, only the view
// kept, so that the file is in use although no handle of it is open.
#pragma once

#include <windows.h>

#include <string>

#include "gui/WinHandles.h"

namespace testsupport {

class TMappedView {
 public:
  // Maps the whole file read-only; Data() is nil when it could not be mapped.
  explicit TMappedView(const std::string& Path) {
    fw::TFileHandle file(CreateFileA(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
    if (!file) return;
    fw::TFileHandle mapping(CreateFileMappingA(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (mapping.Get() != nullptr) FView = MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0);
  }
  ~TMappedView() { Unmap(); }
  TMappedView(const TMappedView&) = delete;
  TMappedView& operator=(const TMappedView&) = delete;

  const void* Data() const { return FView; }
  // Ends the mapping: a file deleted while mapped goes with its view.
  void Unmap() {
    if (FView != nullptr) UnmapViewOfFile(FView);
    FView = nullptr;
  }

 private:
  void* FView = nullptr;
};

}  // namespace testsupport
