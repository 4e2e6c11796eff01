#include "platform/core/CommandLine.h"

#include "platform/SysUtils.h"

#include <optional>

namespace {

std::optional<std::vector<std::string>> CommandWords;

// An empty word is no word, on every system and from every source.
std::vector<std::string> WithoutEmptyWords(std::vector<std::string> Words) {
  std::erase_if(Words, [](const std::string& Word) { return Word.empty(); });
  return Words;
}

// Until the entry point hands them over, the system's record of the words.
const std::vector<std::string>& Words() {
  if (!CommandWords) CommandWords = WithoutEmptyWords(SystemCommandWords());
  return *CommandWords;
}

}  // namespace

void SetCommandWords(std::vector<std::string> Words) {
  CommandWords = WithoutEmptyWords(std::move(Words));
}

int ParamCount() {
  return static_cast<int>(Words().size());
}

std::string ParamStr(int Index) {
  if (Index == 0) return ExecutablePath();
  if (Index < 0 || Index > ParamCount()) return "";
  return Words()[static_cast<std::size_t>(Index - 1)];
}
