#pragma once

#include <string>
#include <vector>

namespace zorvel {

// The argv of posix_spawn: the program, its arguments, a terminating null. Points into the
// given strings, which must outlive the vector.
inline std::vector<char*> spawnArguments(const std::string& program,
                                         const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

}  // namespace zorvel
