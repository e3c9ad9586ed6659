#include "platform/ui/application.h"

#include "platform/text/errors.h"
#include "platform/ui/boxes.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <new>
#include <string_view>

namespace ui {
namespace {

QString& titleSlot()
{
    static QString title;
    return title;
}

// The font every window uses: "MS Sans Serif", character height 11 pixels,
// or the nearest sans serif face with Cyrillic.
void applyPlatformLook()
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QFont font;
    font.setFamilies({"MS Sans Serif", "Liberation Sans", "DejaVu Sans"});
    font.setPixelSize(11);
    QApplication::setFont(font);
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

void TApplication::setTitle(const QString& title) { titleSlot() = title; }

int TApplication::run() { return QApplication::exec(); }

QString applicationTitle() { return titleSlot(); }

namespace {

// The error report of a failed command, shown from the catch block that
// stands between the command and the event loop, so nothing may escape it:
// once the main window has closed it shows nothing (it stops silently), and
// a report that cannot be shown at all is dropped.
void reportFailure(std::string_view message) noexcept
{
    try {
        showErrorReport(message);
    } catch (...) {
    }
}

}  // namespace

void runCommand(const std::function<void()>& command)
{
    try {
        command();
    } catch (const text::SilentStop&) {
    } catch (const std::bad_alloc&) {
        reportFailure("Out of memory");
    } catch (const std::exception& error) {
        reportFailure(error.what());
    }
}

}  // namespace ui
