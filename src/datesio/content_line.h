#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "datesio/source_text.h"

// A content line of vCard and iCalendar split into its name, parameters and value.
namespace zorvel::datesio {

struct Property {
    // Upper case, without a group prefix ("item1.BDAY" is "BDAY").
    std::string name;
    // Upper-case names; values without quotes. A bare "QUOTED-PRINTABLE" of vCard 2.1 is
    // kept as ENCODING=QUOTED-PRINTABLE, other bare words as TYPE.
    std::vector<std::pair<std::string, std::string>> params;
    std::string value;
    int line = 0;

    // The first value of a parameter, nullopt when absent.
    std::optional<std::string> param(std::string_view name) const;
    bool is(std::string_view upperName) const { return name == upperName; }
};

// ImportError naming the line for a line that is not "NAME[;PARAM=…]:value".
Property parseProperty(const ContentLine& line);

std::string asciiUpper(std::string_view text);

}  // namespace zorvel::datesio
