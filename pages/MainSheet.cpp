#include "MainSheet.h"

#include "layouts/qt/DialogUnits.h"

#include <QString>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include <algorithm>

namespace zelvano {

MainSheet::MainSheet(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("MainSheet"));
    connect(this, &QTabWidget::currentChanged, this, &MainSheet::activatePage);
}

MainSheet::~MainSheet()
{
    // The page windows talk to their pages until they are gone.
    while (count() > 0) {
        QWidget* tab = widget(0);
        removeTab(0);
        delete tab;
    }
}

void MainSheet::adopt(std::unique_ptr<PropertyPage> page)
{
    const layouts::DialogTable& table = page->dialogTable();
    auto* tab = new QWidget;
    tab->setMinimumSize(layouts::dialogSizeInPixels(table));
    m_pages.push_back(std::move(page));
    // The first tab added becomes the current one, which creates its window at once.
    addTab(tab, QString::fromUtf8(table.caption));
    fitPages();
}

void MainSheet::fitPages()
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

void MainSheet::activatePage(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_pages.size()) {
        return;
    }
    PropertyPage& page = *m_pages[static_cast<std::size_t>(index)];
    if (page.hasWindow()) {
        page.transferToControls();
        return;
    }
    QWidget* window = page.createWindow(widget(index));
    window->move(0, 0);
    window->show();
}

} // namespace zelvano
