#include "data_files.h"

#include "data/database_files.h"
#include "data/schema.h"
#include "sky/sky_refresh.h"
#include "temp_dir.h"

namespace zorvel::testing {

DataFiles writeDataFiles(const std::filesystem::path& folder,
                         const std::vector<PersonalDate>& dates, const data::Account& account) {
    DataFiles files{data::newWorkgroupId(), folder / "main.dat", folder / "mydates.mdb",
                    folder / "sgroup.adm"};
    using data::Value;
    data::TableContent calendar{&data::calendarTableSpec(), calendarTable().rows};
    data::TableContent weather{&data::weatherTableSpec(),
                               {{Value(std::string("27612")), Value(std::string("Moscow")),
                                 Value(std::string("Москва")), Value(std::string("77")), Value()},
                                {Value(std::string("26063")), Value(std::string("Leningrad")),
                                 Value(std::string("Ленинградская область")),
                                 Value(std::string("47")), Value(std::string("Гатчина"))}}};
    data::TableContent places{
        &data::regionPlaceTableSpec(),
        {{Value(std::string("Москва")), Value(std::string("55.7558")),
          Value(std::string("37.6173")), Value(std::string("3"))},
         {Value(std::string("Ленинградская область")), Value(std::string("59.5764")),
          Value(std::string("30.1283")), Value(std::string("3"))}}};
    data::TableContent myDates{&data::myDatesTableSpec(), {}};
    for (const auto& date : dates) {
        myDates.rows.push_back(
            {Value(std::int64_t{date.day}), Value(std::int64_t{date.month}), date.description});
    }
    data::writeWorkgroupFile(files.workgroupFile, files.workgroupId, {account});
    // The test calendar's sun and moon count as Moscow's in the fake clock's year, so that a
    // run leaves them as they are.
    data::writeDatabaseFile(
        files.mainDb, files.workgroupId, {calendar, weather, places},
        {{std::string(sky::kStampKey), sky::stampText(2024, sky::kDefaultChoice, sky::Place{})}});
    data::writeDatabaseFile(files.myDatesDb, files.workgroupId, {myDates});
    return files;
}

void writeAccountConfig(const std::filesystem::path& folder, const data::Account& account) {
    writeFile(folder / "config.ini",
              "WorkgroupUser=" + account.user + "\nWorkgroupPassword=" + account.password + "\n");
}

}  // namespace zorvel::testing
