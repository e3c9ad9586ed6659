#include "platform/ui/application.h"

#include "platform/text/errors.h"
#include "platform/ui/boxes.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <new>

namespace ui {
namespace {

QString& titleSlot()
{
    static QString title;
    return title;
}

}  // namespace

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<QApplication>(argc, argv))
{
    QApplication::setApplicationName("taynovyaz");
    QApplication::setDesktopFileName("org.taynovyaz.Taynovyaz");
    // Closing the main window ends the program, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    applyPlatformLook();
}

TApplication::~TApplication() = default;

void TApplication::setTitle(const QString& title) { setApplicationTitle(title); }

int TApplication::run() { return QApplication::exec(); }

void applyPlatformLook()
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"});
    font.setPixelSize(11);
    QApplication::setFont(font);
}

QString applicationTitle() { return titleSlot(); }
void setApplicationTitle(const QString& title) { titleSlot() = title; }

void runCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const text::SilentStop&) {
    } catch (const std::bad_alloc&) {
        showErrorReport("Out of memory");
    } catch (const std::exception& error) {
        showErrorReport(error.what());
    }
}

}  // namespace ui
