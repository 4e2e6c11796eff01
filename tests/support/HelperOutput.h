// What a command-line helper process printed: one "Key=value" line per entry,
// a key repeated once for each of its values.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

using TOutput = std::map<std::string, std::vector<std::string>>;

// Splits at the first '=', so "Param=a=b" gives "a=b" under "Param". Lines without '=' and text
// after the last newline are dropped; values keep their printed order.
inline TOutput ParseHelperOutput(const std::string& Text) {
  TOutput output;
  std::size_t start = 0;
  for (std::size_t end; (end = Text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string entry = Text.substr(start, end - start);
    if (!entry.empty() && entry.back() == '\r') entry.pop_back();
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos) output[entry.substr(0, equals)].push_back(entry.substr(equals + 1));
  }
  return output;
}

// toupper takes unsigned char values or EOF, so a negative char must be cast first.
inline std::string AsciiUpper(std::string Text) {
  for (char& c : Text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return Text;
}

// An empty value comes back as "", distinct from the marker text.
inline std::string One(const TOutput& Output, const std::string& Key) {
  const auto found = Output.find(Key);
  return found != Output.end() && found->second.size() == 1 ? found->second.front() : "<missing or repeated>";
}

// An absent key gives an empty list.
inline std::vector<std::string> All(const TOutput& Output, const std::string& Key) {
  const auto found = Output.find(Key);
  return found != Output.end() ? found->second : std::vector<std::string>{};
}
