/*
 * Works out a client area from content and screen size, adding scroll bar room only where content
 * is cut off.
 */
#include "WindowFit.h"

#include <algorithm>

namespace zelvano {

QSize fittedClientSize(QSize content, QSize space, QSize chrome, int scrollBar)
{
    // Chrome larger than the space would give a negative size, so it is held at zero.
    const QSize room = (space - chrome).expandedTo(QSize(0, 0));
    if (content.width() <= room.width() && content.height() <= room.height()) {
        return content;
    }
    QSize area = content.boundedTo(room);
    // A bar in one direction narrows the view in the other: look twice.
    for (int pass = 0; pass < 2; ++pass) {
        // Content 100 x 100, room 90 x 200, bar 10: the area starts at 90 x 100. Pass one finds
        // both bars needed and grows it to 90 x 110; pass two sees that the height now suffices,
        // drops the vertical bar and keeps 90 x 110.
        const bool across =
            content.width() > area.width() - (content.height() > area.height() ? scrollBar : 0);
        const bool down = content.height() > area.height() - (across ? scrollBar : 0);
        area = QSize(std::min(content.width() + (down ? scrollBar : 0), room.width()),
                     std::min(content.height() + (across ? scrollBar : 0), room.height()));
    }
    return area;
}

} // namespace zelvano
