#include "WideText.h"

#include <windows.h>

namespace fw {

std::wstring WideFromAnsi(const std::string& Text) {
  if (Text.empty()) return std::wstring();
  const int length = static_cast<int>(Text.size());
  const int needed = MultiByteToWideChar(CP_ACP, 0, Text.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(CP_ACP, 0, Text.data(), length, wide.data(), needed);
  return wide;
}

}  // namespace fw
