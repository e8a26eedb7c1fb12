/*
 * Builds a three-pane status bar from framed widgets in a row and gives it the accessibility role
 * of a real one. The constructor fixes all widths once; afterwards only the contents change,
 * through setStateText(), showVentilation() and the progress bar handed out by progressBar().
 */
#include "StatusPanes.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace zelvano {
namespace {

// The panes are laid out by hand (a QStatusBar would add its own spacing and change the widths),
// so the status-bar role a screen reader looks for is given here.
QAccessibleInterface* statusBarAccessible(const QString& className, QObject* object)
{
    // Qt offers the factory other classes too; nullptr declines them. The isWidgetType() test
    // makes the static_cast below valid.
    if (className != QLatin1String(StatusPanes::staticMetaObject.className()) || !object->isWidgetType()) {
        return nullptr;
    }
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
}

void installStatusBarAccessible()
{
    // A function-local static is initialised once, so further StatusPanes objects don't register
    // the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(statusBarAccessible);
        return true;
    }();
    static_cast<void>(installed);
}

QFrame* makePane(int width, QWidget* parent)
{
    auto* pane = new QFrame(parent);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    pane->setFixedWidth(width);
    auto* layout = new QHBoxLayout(pane);
    layout->setContentsMargins(3, 1, 3, 1);
    layout->setSpacing(3);
    return pane;
}

} // namespace

StatusPanes::StatusPanes(int clientWidth, const QPixmap& ventilationOn, const QPixmap& ventilationOff,
                         QWidget* parent)
    : QWidget(parent), m_onIcon(ventilationOn), m_offIcon(ventilationOff)
{
    installStatusBarAccessible();
    // Integer division rounds down, so the panes never exceed the client width. For 601: pane 0
    // gets 1803 / 6 = 300, the rest is 301, pane 1 gets 903 / 4 = 225 and pane 2 gets 75, together
    // 600. The stretch at the end of the row takes the pixel left over.
    const int width0 = clientWidth * 3 / 6;
    const int width1 = (clientWidth - width0) * 3 / 4;
    const int width2 = (clientWidth - width0) / 4;
    setFixedSize(clientWidth, kHeight);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    QFrame* pane0 = makePane(width0, this);
    m_state = new QLabel(QStringLiteral("status"), pane0);
    pane0->layout()->addWidget(m_state);

    QFrame* pane1 = makePane(width1, this);
    m_progress = new QProgressBar(pane1);
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->hide();
    pane1->layout()->addWidget(m_progress);

    QFrame* pane2 = makePane(width2, this);
    m_ventilationIcon = new QLabel(pane2);
    m_ventilationIcon->setFixedSize(16, 16);
    m_ventilationText = new QLabel(pane2);
    pane2->layout()->addWidget(m_ventilationIcon);
    pane2->layout()->addWidget(m_ventilationText);
    // QLayout has no addStretch(); the cast holds because makePane() gives every pane a
    // QHBoxLayout. The stretch keeps icon and text together at the left.
    static_cast<QHBoxLayout*>(pane2->layout())->addStretch();

    row->addWidget(pane0);
    row->addWidget(pane1);
    row->addWidget(pane2);
    row->addStretch();
}

void StatusPanes::setStateText(const QString& text)
{
    m_state->setText(text);
}

QString StatusPanes::stateText() const
{
    return m_state->text();
}

void StatusPanes::showVentilation(bool on)
{
    // Until the first call pane 2 shows neither icon nor text, though ventilationShown() already
    // answers false.
    m_ventilationOn = on;
    m_ventilationIcon->setPixmap(on ? m_onIcon : m_offIcon);
    m_ventilationText->setText(on ? QStringLiteral("Lüften") : QString());
}

} // namespace zelvano
