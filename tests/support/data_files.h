#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "calendar_fixture.h"
#include "data/workgroup.h"

// The three data files of a program folder, written in the engine's real file format with the
// same code as the data tool: the test calendar, two weather regions, the given personal dates.
namespace zorvel::testing {

inline const data::Account kTestAccount{"zrv", "kal2000z"};

struct DataFiles {
    std::string workgroupId;
    std::filesystem::path mainDb;
    std::filesystem::path myDatesDb;
    std::filesystem::path workgroupFile;
};

// "main.dat", "mydates.mdb", "sgroup.adm" in `folder`, all of one workgroup with `account`.
DataFiles writeDataFiles(const std::filesystem::path& folder,
                         const std::vector<PersonalDate>& dates = {},
                         const data::Account& account = kTestAccount);

// A "config.ini" naming the account under which the program opens the files.
void writeAccountConfig(const std::filesystem::path& folder,
                        const data::Account& account = kTestAccount);

}  // namespace zorvel::testing
