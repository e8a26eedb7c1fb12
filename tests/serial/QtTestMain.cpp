#include <QCoreApplication>

#include <gtest/gtest.h>

// QSerialPort's notifiers want a Qt application object on the thread that uses the port.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
