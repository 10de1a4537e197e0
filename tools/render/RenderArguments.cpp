/*
 * Turns the command-line words into render options. Each of the four options takes the next word
 * as its value, any other word starting with two dashes is refused, and the rest are file names,
 * of which exactly two are needed, input first and output second. Each problem is raised as
 * ERenderUsage with a message for the user.
 */
#include "tools/render/RenderArguments.h"

namespace orvel {
namespace {

float ParsePositive(const std::string& option, const std::string& text) {
  size_t used = 0;
  float value = 0;
  try {
    value = std::stof(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Fails when stof throws or stops early ("12px" leaves used at 2 of 4). It also fails for zero,
  // negatives, NaN (which !(value > 0) catches) and anything above kMaxRenderPixels, and this
  // holds for --scale too.
  if (used != text.size() || !(value > 0) || value > kMaxRenderPixels) {
    throw ERenderUsage(option + " needs a number above 0 and up to " + std::to_string(kMaxRenderPixels) + ", not \"" +
                       text + "\"");
  }
  return value;
}

}  // namespace

TRenderOptions ParseRenderArguments(const std::vector<std::string>& arguments) {
  TRenderOptions options;
  std::vector<std::string> files;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--width" || argument == "--height" || argument == "--scale" || argument == "--root") {
      if (i + 1 == arguments.size()) throw ERenderUsage(argument + " needs a value");
      const std::string& value = arguments[++i];
      if (argument == "--width") {
        options.Width = ParsePositive(argument, value);
      } else if (argument == "--height") {
        options.Height = ParsePositive(argument, value);
      } else if (argument == "--scale") {
        options.Scale = ParsePositive(argument, value);
      } else {
        options.RootFolder = value;
      }
    } else if (argument.starts_with("--")) {
      throw ERenderUsage("unknown option " + argument);
    } else {
      files.push_back(argument);
    }
  }
  if (files.size() != 2) throw ERenderUsage("give one input file and one output file");
  options.Input = files[0];
  options.Output = files[1];
  return options;
}

}  // namespace orvel
