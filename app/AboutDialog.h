#pragma once

#include <QDialog>

class QLabel;

namespace zelvano {

// "Info über Zelvano": the program's name and the version the build gave it.
class AboutDialog final : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
    // "Zelvano  Version x.y.z.w": two blanks after the name.
    [[nodiscard]] static QString versionLine();
    [[nodiscard]] QString shownText() const;

private:
    QLabel* m_versionText = nullptr;
};

} // namespace zelvano
