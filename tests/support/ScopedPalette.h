#pragma once

#include <QApplication>
#include <QPalette>

namespace zelvano::test {

// The whole application in another palette until the end of the scope, as a desktop theme sets it.
class ScopedPalette {
public:
    explicit ScopedPalette(const QPalette& palette) { QApplication::setPalette(palette); }
    ~ScopedPalette() { QApplication::setPalette(m_saved); }
    ScopedPalette(const ScopedPalette&) = delete;
    ScopedPalette& operator=(const ScopedPalette&) = delete;

private:
    QPalette m_saved = QApplication::palette();
};

} // namespace zelvano::test
