/*
 * Converts text between the system ANSI code page and UTF-16 with two calls each: the first, given
 * no buffer, measures the result and the second fills a string of exactly that length. Empty input
 * or a failed measurement gives an empty string.
 */
#include "WideText.h"

#include <windows.h>

namespace fw {

std::wstring WideFromAnsi(const std::string& Text) {
  if (Text.empty()) return std::wstring();
  const int length = static_cast<int>(Text.size());
  // The explicit length lets embedded nul characters convert too.
  const int needed = MultiByteToWideChar(CP_ACP, 0, Text.data(), length, nullptr, 0);
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(needed), L'\0');
  MultiByteToWideChar(CP_ACP, 0, Text.data(), length, wide.data(), needed);
  return wide;
}

std::string AnsiFromWide(const std::wstring& Text) {
  if (Text.empty()) return std::string();
  const int needed =
      WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<size_t>(needed > 0 ? needed : 0), '\0');
  if (needed > 0)
    WideCharToMultiByte(CP_ACP, 0, Text.data(), static_cast<int>(Text.size()), ansi.data(), needed, nullptr, nullptr);
  return ansi;
}

}  // namespace fw
