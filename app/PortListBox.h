#pragma once

#include <QComboBox>
#include <QStringList>

namespace zelvano {

// The list of ports. A device path can be longer than the list is wide: each entry carries its
// whole text as a tool tip, the closed list the selected entry's, and the dropped list is as wide
// as its longest entry in every style (some drop it only as wide as the closed box).
class PortListBox final : public QComboBox {
    Q_OBJECT
public:
    explicit PortListBox(QWidget* parent = nullptr);

    void setEntries(const QStringList& names, int selected);
    void showPopup() override;
};

} // namespace zelvano
