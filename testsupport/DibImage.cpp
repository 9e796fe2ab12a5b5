/*
 * Makes a 24-bit DIB section compatible with the screen and selects it into a memory DC, so
 * whatever GDI draws through DC() lands in memory. Rgb then copies those pixels out as packed RGB
 * rows. The screen DC is needed only while the constructor runs.
 */
#include "DibImage.h"

#include <stdexcept>

namespace testsupport {

TDibImage::TDibImage(int Width, int Height) : FWidth(Width), FHeight(Height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Width;
  // A negative height makes row 0 the top row, so Rgb can walk FBits from its start without
  // flipping.
  info.bmiHeader.biHeight = -Height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  fw::TWindowDC screen(nullptr);
  FMemory.Reset(CreateCompatibleDC(screen.Get()));
  FBitmap.Reset(CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &FBits, nullptr, 0));
  if (!screen || !FMemory || !FBitmap || FBits == nullptr) throw std::runtime_error("cannot make a bitmap in memory");
  // The previous object is kept so the destructor can select it back.
  FOld = SelectObject(FMemory.Get(), FBitmap.Get());
}

TDibImage::~TDibImage() {
  // Selects the bitmap out before the members go, so it is no longer held by the DC.
  SelectObject(FMemory.Get(), FOld);
}

std::vector<std::uint8_t> TDibImage::Rgb() const {
  // Makes sure GDI drawing still batched has reached the bits before they are read.
  GdiFlush();
  // Each DIB row is padded to a multiple of 4 bytes. For example, width 5 gives 15 bytes, and
  // (15+3)&~3 = 16.
  const std::size_t stride = (static_cast<std::size_t>(FWidth) * 3 + 3) & ~static_cast<std::size_t>(3);
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(FWidth) * FHeight * 3);
  for (int y = 0; y < FHeight; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(FBits) + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < FWidth; ++x) {
      const std::uint8_t* pixel = row + static_cast<std::size_t>(x) * 3;  // blue, green, red
      rgb.insert(rgb.end(), {pixel[2], pixel[1], pixel[0]});
    }
  }
  return rgb;
}

}  // namespace testsupport
