#include "daypage/special_edition.h"

#include "common/byte_reader.h"
#include "common/cp1251.h"
#include "common/errors.h"
#include "common/paths.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

// The include file below the program folder; any letter case is accepted, as on the system
// the setting's names come from.
std::filesystem::path includePath(const std::string& appDir, const std::string& name) {
    const std::filesystem::path exact = appDir + name;
    if (plainFileExists(exact))
        return exact;
    if (auto found = findCaseInsensitive(appDir, name))
        return *found;
    return exact;
}

}  // namespace

void SpecialEdition(RunState& rs, const std::string& includeFileName) {
    try {
        rs.log("=================Special Edition Section=================");
        ByteReader reader(includePath(rs.AppDir, includeFileName));
        // Another user's file (a planted path or link) is never copied into the page.
        if (!reader.ownedByUser())
            throw RuntimeError(err::kPermissionDenied);
        rs.log("Include Specified File");
        std::string line;
        while (reader.readLine(line))
            rs.page(cp1251ToUtf8(line));
        rs.log("=================END OF Special Edition Section=================");
    } catch (const std::exception& caught) {
        rs.log(numberedErrorLine(toRuntimeError(caught), "SpecialEdition"));
    }
}

}  // namespace zorvel
