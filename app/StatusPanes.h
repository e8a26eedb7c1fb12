#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace zelvano {

// The main dialog's status bar: pane 0 the state text, pane 1 the (hidden) progress bar of the
// firmware update, pane 2 the ventilation indicator.
class StatusPanes final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 24;

    // Pane widths follow the dialog's client width at start-up, as integers: W * 3 / 6 for pane 0,
    // then three quarters and one quarter of the rest.
    StatusPanes(int clientWidth, const QPixmap& ventilationOn, const QPixmap& ventilationOff,
                QWidget* parent);

    void setStateText(const QString& text);
    [[nodiscard]] QString stateText() const;
    void showVentilation(bool on);
    [[nodiscard]] bool ventilationShown() const { return m_ventilationOn; }
    [[nodiscard]] QProgressBar* progressBar() const { return m_progress; }

private:
    QLabel* m_state;
    QProgressBar* m_progress;
    QLabel* m_ventilationIcon;
    QLabel* m_ventilationText;
    QPixmap m_onIcon;
    QPixmap m_offIcon;
    bool m_ventilationOn = false;
};

} // namespace zelvano
