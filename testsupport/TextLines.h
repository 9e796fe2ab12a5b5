// Lines of text as tests show them whole, in a failure's message.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The lines, each ended by a newline.
inline std::string Joined(const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& line : Lines) text += line + "\n";
  return text;
}

}  // namespace testsupport
