#pragma once

#include <optional>
#include <span>
#include <string_view>

// The tables of the three data files: names, fields and how each field's value is stored.
namespace zorvel::data {

inline constexpr std::string_view kCalendarTable = "Т_Календарь";  // Cyrillic Т
inline constexpr std::string_view kMyDatesTable = "Т_МоиДаты";     // Cyrillic Т
inline constexpr std::string_view kWeatherTable = "T_Weather";     // Latin T
// Not in files made before the run computed sun and moon for the user's region.
inline constexpr std::string_view kRegionPlaceTable = "T_RegionPlace";

// Stored as: whole number; 0/1; ISO date "yyyy-mm-dd"; "HH:MM"; text.
enum class FieldKind { kInteger, kTruth, kDate, kTime, kText };

struct FieldSpec {
    std::string_view name;
    FieldKind kind;
};

// An index the files we write keep on a table, for searches naming exactly its fields.
struct SearchIndex {
    std::string_view name;
    std::span<const std::string_view> fields;
};

struct TableLayout {
    std::string_view name;
    std::span<const FieldSpec> fields;
    std::span<const SearchIndex> indexes = {};
};

const TableLayout& calendarTableSpec();
const TableLayout& myDatesTableSpec();
const TableLayout& weatherTableSpec();
const TableLayout& regionPlaceTableSpec();

// The layout of one of our tables by its exact name; null for a table we do not know.
const TableLayout* knownLayout(std::string_view table);

// The kind of a field of one of our tables; nullopt for a table or field we do not know.
std::optional<FieldKind> knownFieldKind(std::string_view table, std::string_view field);

}  // namespace zorvel::data
