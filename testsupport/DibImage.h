// A 24-bit picture in memory that GDI draws into (a DIB section selected into a memory
// DC), read back as rows of RGB: the screen copies and the icons they are compared with.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "gui/WinHandles.h"

namespace testsupport {

class TDibImage {
 public:
  // Throws std::runtime_error when GDI cannot make it.
  TDibImage(int Width, int Height);
  ~TDibImage();
  TDibImage(const TDibImage&) = delete;
  TDibImage& operator=(const TDibImage&) = delete;

  HDC DC() const { return FMemory.Get(); }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The pixels, rows top to bottom, three bytes (red, green, blue) a pixel, no padding.
  std::vector<std::uint8_t> Rgb() const;

 private:
  int FWidth, FHeight;
  fw::TMemoryDCHandle FMemory;
  fw::TBitmapHandle FBitmap;
  void* FBits = nullptr;
  HGDIOBJ FOld = nullptr;
};

}  // namespace testsupport
