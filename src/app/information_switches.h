#pragma once

#include <optional>
#include <string>

namespace zorvel {

// "--help"/"-h" and "--version" answer on standard output and end the process before any run
// starts; the returned exit status says so. Any other command line gives nothing.
std::optional<int> answerInformationSwitch(const std::string& commandLine);

// "-p", "-1", "-2", "-3" as the whole command line mean the same as "/p" … "/3"; anything else
// is returned unchanged.
std::string slashSwitch(const std::string& commandLine);

}  // namespace zorvel
