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

void CellInternalPicture(RunState& rs) {
    try {
        rs.log("Обрабатывается блок CellInternalPicture.");
        rs.page("<td width='" + pictureCellWidth(rs) + "' valign='middle' align='center'>");
        rs.page("<img src='file:///" + fileUrlPath(rs.CurPictureDir + rs.CurPictureFile) +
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
        const bool include = toBool(rs.GetParam("bolInclude", "False"));
        const std::string includeName = rs.GetParam("IncludeFileName", "include.htm");
        std::string valign;
        std::string align;
        // The alignments only matter for an empty cell; the include file places its own markup.
        if (!include) {
            const bool tvAtBottom = equalsNumber(rs.GetParam("ListTVPlace", "0"), 0);
            valign = rs.GetParam("VAlign", tvAtBottom ? "bottom" : "middle");
            align = rs.GetParam("Align", "center");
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
