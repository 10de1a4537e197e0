#pragma once
// Process environment and the program's own file, as UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::optional<std::string> GetEnvironmentValue(std::string_view name);

// Full path of the running program file.
std::string ProgramFilePath();

// The program's command-line arguments, without the program name.
std::vector<std::string> CommandLineArguments();

}  // namespace platform
