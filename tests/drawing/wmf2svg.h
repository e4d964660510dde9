// Reading a written metafile back with libwmf's converter wmf2svg (Debian package libwmf-bin),
// whose text output needs the URW fonts (Debian package fonts-urw-base35).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace wmf2svg {

// The converter found when the tests were configured; empty when it was missing.
inline constexpr const char* kProgram = VELDRIX_WMF2SVG;

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Converts wmf into the SVG file svg and returns its text. On failure the text is empty and
// *failure says what is missing or what the converter reported, so that the test names the
// package to install.
inline std::string Convert(const std::string& wmf, const std::string& svg, std::string* failure) {
  if (std::string(kProgram).empty()) {
    *failure =
        "wmf2svg was not found when the tests were configured: install the Debian package "
        "libwmf-bin (scripts/setup.sh does) and configure the build again";
    return {};
  }
  const std::string messages = svg + ".messages";
  const std::string command = std::string("'") + kProgram + "' -o '" + svg + "' '" + wmf + "' 2>'" + messages + "'";
  const int status = std::system(command.c_str());
  const std::string reported = ReadText(messages);
  std::error_code ignored;
  std::filesystem::remove(messages, ignored);
  std::string text = status == 0 ? ReadText(svg) : std::string();
  if (text.empty()) {
    *failure = "wmf2svg could not convert " + wmf + " (exit status " + std::to_string(status) + "): " + reported;
    if (!std::filesystem::exists("/usr/share/fonts/type1/urw-base35")) {
      *failure += "\nwmf2svg finds no fonts: install the Debian package fonts-urw-base35 (scripts/setup.sh does)";
    }
  }
  return text;
}

// The numeric attribute of an SVG element ("x1", "width"), -1e9 when it has none.
inline double Attribute(const std::string& element, const char* name) {
  std::smatch m;
  std::regex re(std::string("\\b") + name + "=\"([-0-9.]+)\"");
  if (!std::regex_search(element, m, re)) return -1e9;
  return std::stod(m[1]);
}

// The opening tags of every element of that name, in order.
inline std::vector<std::string> Elements(const std::string& svg, const char* tag) {
  std::vector<std::string> out;
  std::regex re(std::string("<") + tag + "\\b[^>]*>");
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back(it->str());
  return out;
}

}  // namespace wmf2svg
