#pragma once

#include "pages/PropertyPage.h"

#include <QTabWidget>

#include <memory>
#include <vector>

namespace zelvano {

// The property sheet in the lower part of the main dialog: one tab per page, in the order the pages
// are added. A page's window is created when its tab is shown for the first time (the first page's
// at once, as it is selected); on every later activation the page transfers its members to its
// controls. The sheet owns its pages; their windows go before they do.
class MainSheet final : public QTabWidget {
    Q_OBJECT
public:
    explicit MainSheet(QWidget* parent = nullptr);
    ~MainSheet() override;
    MainSheet(const MainSheet&) = delete;
    MainSheet& operator=(const MainSheet&) = delete;

    template <class Page> Page& addPage(std::unique_ptr<Page> page)
    {
        Page& added = *page;
        adopt(std::move(page));
        return added;
    }

private:
    void adopt(std::unique_ptr<PropertyPage> page);
    void activatePage(int index);
    void fitPages();

    std::vector<std::unique_ptr<PropertyPage>> m_pages; // by tab index
};

} // namespace zelvano
