// Window tests run in-process on the offscreen platform, with the program's
// title and look.

#include "platform/text/program.h"
#include "platform/ui/application.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::TApplication application(argc, argv);
    application.setTitle(program::Title);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
