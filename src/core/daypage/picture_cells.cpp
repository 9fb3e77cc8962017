#include "daypage/picture_cells.h"

#include "common/errors.h"
#include "common/html_text.h"
#include "common/values.h"
#include "daypage/screen_metrics.h"
#include "daypage/special_edition.h"
#include "run/run_state.h"

namespace zorvel {
namespace {

std::string pictureCellWidth(RunState& rs) {
    const int screenWidth = ScreenWidth(rs);
    return std::to_string(screenWidth - InfoWidth(rs));
}

}  // namespace

void CellInternalPicture(RunState& rs, const DayPageInputs& in) {
    try {
        rs.log("Обрабатывается блок CellInternalPicture.");
        rs.page("<td width='" + pictureCellWidth(rs) + "' valign='middle' align='center'>");
        rs.page("<img src='file:///" + fileUrlPath(in.pictureDir + in.pictureFile) +
                "' alt='Картинка' border='1' align='center'>");
        rs.page("</td>");
    } catch (const std::exception& caught) {
        rs.log(numberedErrorLine(toRuntimeError(caught), "CellInternalPicture"));
    }
}

void CellNoPicture(RunState& rs) {
    try {
        rs.log("Обрабатывается блок CellNoPicture.");
        const std::string width = pictureCellWidth(rs);
        const bool include = rs.settings.truth(SettingKey::bolInclude);
        const std::string includeName = rs.settings.text(SettingKey::IncludeFileName);
        std::string valign;
        std::string align;
        // The alignments only matter for an empty cell; the include file places its own markup.
        if (!include) {
            const bool tvAtBottom = rs.settings.is(SettingKey::ListTVPlace, 0);
            valign = rs.settings.stored(SettingKey::VAlign)
                         .value_or(std::string(tvAtBottom ? kVAlignWithListingBelow
                                                          : kVAlignWithListingAtDate));
            align = rs.settings.text(SettingKey::Align);
        }
        rs.page("<td width='" + width + "' valign='" + valign + "' align='" + align + "'>");
        if (include)
            SpecialEdition(rs, includeName);
        rs.page("</td>");
    } catch (const std::exception& caught) {
        rs.log(numberedErrorLine(toRuntimeError(caught), "CellNoPicture-FullScreen"));
    }
}

}  // namespace zorvel
