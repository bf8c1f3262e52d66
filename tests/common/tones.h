#pragma once
// The tones a test made, other than the console bell, as "hz/ms" texts.
#include <string>
#include <vector>

#include "platform/clock.h"

namespace fc::test {

inline std::vector<std::string> ToneTexts() {
  std::vector<std::string> out;
  for (const ToneEntry& t : ToneLog())
    if (t.hz != 800) out.push_back(std::to_string(t.hz) + "/" + std::to_string(t.ms));
  return out;
}

}  // namespace fc::test
