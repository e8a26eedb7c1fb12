/*
 * Builds a dark QPalette from a few base colours and lighter or darker shades of them, first for
 * all colour groups, then with overrides for disabled widgets.
 */
#include "DarkPalette.h"

#include <QColor>

namespace zelvano {

QPalette darkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x2A, 0x2A, 0x2A);
    const QColor text(0xF0, 0xF0, 0xF0);
    const QColor disabledText(0x7F, 0x7F, 0x7F);
    const QColor highlight(0x2A, 0x82, 0xDA);

    // Bright text, the seventh argument, starts as the ordinary text colour and is replaced by red
    // below.
    QPalette palette(text, window, window.lighter(130), window.darker(200), window.darker(150), text, text,
                     base, window);
    palette.setColor(QPalette::AlternateBase, window.lighter(110));
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, highlight.lighter(120));
    palette.setColor(QPalette::BrightText, Qt::red);
    // setColor without a group sets a role in every group, so the Disabled overrides must come
    // last; otherwise the general Highlight would overwrite the disabled one.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::Highlight, window.lighter(130));
    return palette;
}

} // namespace zelvano
