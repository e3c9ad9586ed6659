// Starts the application object as the program does and prints the style it
// ended with and Qt's own title of a save dialog, for the tests of the look.

#include "platform/ui/application.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>

#include <cstdio>

int main(int argc, char** argv)
{
    ui::TApplication application(argc, argv);
    // The program's own look wraps Fusion.
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    const QStyle* style = proxy != nullptr ? proxy->baseStyle() : QApplication::style();
    std::printf("%s|%s\n", style->name().toUtf8().constData(),
                QCoreApplication::translate("QFileDialog", "Save As").toUtf8().constData());
    return 0;
}
