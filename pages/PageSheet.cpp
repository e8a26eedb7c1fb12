#include "PageSheet.h"

#include "layouts/qt/DialogUnits.h"

#include <QString>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>

namespace zelvano {

PageSheet::PageSheet(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PageSheet"));
    connect(this, &QTabWidget::currentChanged, this, &PageSheet::activatePage);
}

PageSheet::~PageSheet()
{
    // The page windows talk to their pages until they are gone.
    while (count() > 0) {
        QWidget* tab = widget(0);
        removeTab(0);
        delete tab;
    }
}

void PageSheet::adopt(std::unique_ptr<SheetPage> page)
{
    const layouts::DialogTable& table = page->dialogTable();
    auto* tab = new QWidget;
    tab->setMinimumSize(layouts::dialogSizeInPixels(table));
    m_pages.push_back(std::move(page));
    // The first tab added becomes the current one, which creates its window at once.
    addTab(tab, QString::fromUtf8(table.caption));
    fitPages();
}

void PageSheet::fitPages()
{
    // Pages not shown yet count as well, so the size is worked out from the pages' own sizes.
    QSize pages;
    for (int index = 0; index < count(); ++index) {
        pages = pages.expandedTo(widget(index)->minimumSize());
    }
    const QSize tabs = tabBar()->sizeHint();
    const QSize contents(std::max(pages.width(), tabs.width()), pages.height() + tabs.height());
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    resize(style()->sizeFromContents(QStyle::CT_TabWidget, &option, contents, this));
}

void PageSheet::activatePage(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_pages.size()) {
        return;
    }
    SheetPage& page = *m_pages[static_cast<std::size_t>(index)];
    if (page.hasWindow()) {
        page.transferToControls();
        return;
    }
    QWidget* window = page.createWindow(widget(index));
    window->move(0, 0);
    window->show();
}

} // namespace zelvano
