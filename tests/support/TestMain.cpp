#include <gtest/gtest.h>

#ifdef ZELVANO_TEST_WIDGETS
#include "tools/offscreen/OffscreenPlatform.h"

#include <QApplication>
#else
#include <QCoreApplication>
#endif

// The serial port's notifiers and the widgets want an application object on the thread that uses them.
int main(int argc, char* argv[])
{
#ifdef ZELVANO_TEST_WIDGETS
    // Test discovery runs the program at build time without the test's environment.
    zelvano::prepareOffscreenPlatform();
    QApplication application(argc, argv);
#else
    QCoreApplication application(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
