#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Widgets are created in tests; without a display they still need a platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
