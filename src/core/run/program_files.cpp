#include "run/program_files.h"

#include "common/paths.h"
#include "run/config.h"

namespace zorvel {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUserKey = "WorkgroupUser";
constexpr std::string_view kPasswordKey = "WorkgroupPassword";

}  // namespace

std::string programFile(const fs::path& folder, std::string_view name) {
    return withFinalSeparator(folder.string()) + std::string(name);
}

std::optional<fs::path> findProgramFile(const fs::path& folder, std::string_view name) {
    auto found = findCaseInsensitive(folder, name);
    if (found && plainFileExists(*found))
        return found;
    return std::nullopt;
}

void useProgramAccount(data::DbEngine& engine, const std::string& workgroupFile,
                       const Config& config, const std::function<void(int)>& stepDone) {
    const auto done = [&stepDone](int step) {
        if (stepDone)
            stepDone(step);
    };
    engine.setSystemDB(workgroupFile);
    done(0);
    engine.setDefaultUser(config.get(kUserKey));
    done(1);
    engine.setDefaultPassword(config.get(kPasswordKey));
    done(2);
}

std::unique_ptr<data::Workspace> openProgramWorkspace(data::DbEngine& engine, const Config& config,
                                                      const std::string& name) {
    return engine.CreateWorkspace(name, config.get(kUserKey), config.get(kPasswordKey));
}

}  // namespace zorvel
