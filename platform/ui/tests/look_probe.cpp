// Starts the application object as the program does and prints the style it
// ended with and Qt's own title of a save dialog, for the tests of the look.

#include "platform/ui/application.h"

#include <QApplication>
#include <QStyle>

#include <cstdio>

int main(int argc, char** argv)
{
    ui::TApplication application(argc, argv);
    std::printf("%s|%s\n", QApplication::style()->name().toUtf8().constData(),
                QCoreApplication::translate("QFileDialog", "Save As").toUtf8().constData());
    return 0;
}
