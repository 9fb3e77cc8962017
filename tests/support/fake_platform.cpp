#include "fake_platform.h"

#include <cstdlib>

#include "common/errors.h"

namespace zorvel::testing {

double FakePlatform::random() {
    return nextRandom_ < randomValues.size() ? randomValues[nextRandom_++] : 0.5;
}

MessageResult FakePlatform::showMessage(const MessageBox& box) {
    messages.push_back(box);
    return nextAnswer_ < answers.size() ? answers[nextAnswer_++] : MessageResult::kOk;
}

void FakePlatform::startProgram(const std::string& program, const std::vector<std::string>& args) {
    if (failStart)
        throw RuntimeError(err::kFileNotFound);
    started.push_back({program, args});
}

ProgramRun FakePlatform::runProgram(const std::string& program,
                                    const std::vector<std::string>& args,
                                    std::chrono::milliseconds) {
    ran.push_back({program, args});
    if (onRun)
        return onRun(ran.back());
    ProgramRun success;
    success.started = true;
    success.exitCode = 0;
    return success;
}

std::string FakePlatform::environment(const std::string& name) {
    if (const auto it = env.find(name); it != env.end())
        return it->second;
    const char* value = std::getenv(name.c_str());
    return value == nullptr ? std::string() : value;
}

}  // namespace zorvel::testing
