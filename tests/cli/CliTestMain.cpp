#include <gtest/gtest.h>

#include <QCoreApplication>

// The serial port wants an application object, as in the program.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
