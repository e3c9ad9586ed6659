#include "platform/ui/application.h"

#include "platform/text/errors.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/boxes.h"
#include "platform/ui/internal/caption_fit.h"
#include "platform/ui/local_path.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QProxyStyle>
#include <QSettings>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <cstring>

namespace ui {
namespace {

QString& titleSlot()
{
    static QString title;
    return title;
}

// Whether the user chose a Qt style: -style NAME, -style=NAME (also with
// two dashes) or QT_STYLE_OVERRIDE. Asked before Qt takes the option out.
bool userChoseStyle(int argc, char** argv)
{
    const char* override = std::getenv("QT_STYLE_OVERRIDE");
    if (override != nullptr && *override != '\0') return true;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strncmp(argument, "--", 2) == 0) ++argument;
        if (std::strcmp(argument, "-style") == 0 && i + 1 < argc && *argv[i + 1] != '\0')
            return true;
        if (std::strncmp(argument, "-style=", 7) == 0 && argument[7] != '\0') return true;
    }
    return false;
}

// The interface is Russian whatever the locale, so Qt's own texts (file
// dialogs, questions, context menus, buttons) are too. Without the
// translation they stay English.
void installQtTranslation(QApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_ru"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

// The program keeps no settings: Qt's file dialog would save its folders
// and history in the user's QtProject.conf. Its settings go to a folder
// below /dev/null, which cannot be created, not even by root, so nothing
// reaches the disk; the dialogs still remember the last file during the run.
void keepDialogStateOffDisk()
{
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null/taynovyaz"));
}

// The faces shipped in the "fonts" folder beside the program (the Windows
// build's), for this run only: nothing is installed into the system.
void loadShippedFaces()
{
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
    const QStringList faces =
        folder.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
    for (const QString& face : faces) QFontDatabase::addApplicationFont(folder.filePath(face));
}

// Fusion with the caption of a check box as near its box as Windows puts
// it: the windows' narrow check boxes leave no room for Fusion's wider gap.
class WindowsSpacedFusion final : public QProxyStyle {
public:
    WindowsSpacedFusion() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing) return 3;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The font every window uses, character height 11 pixels: Liberation Sans,
// whose widths fit the windows' layout at every scale (the system's "MS Sans
// Serif" is a bitmap face, wider and unscaled on Windows and Wine), shipped
// with the Windows build and a dependency on Linux; Fusion unless the user
// chose another style.
void applyPlatformLook(bool keepUsersStyle)
{
    if (!keepUsersStyle) QApplication::setStyle(new WindowsSpacedFusion);
    loadShippedFaces();
    QFont font;
    font.setFamilies({kInterfaceFace, "DejaVu Sans"});
    font.setPixelSize(11);
    QApplication::setFont(font);
}

}  // namespace

TApplication::TApplication(int& argc, char** argv) : argc_(argc), argv_(argv)
{
    const bool keepUsersStyle = userChoseStyle(argc, argv);
    qt_ = std::make_unique<QApplication>(argc, argv);
    QApplication::setApplicationName("taynovyaz");
    // The desktop entry's id, so the desktop matches the window to its entry and icon.
    QApplication::setDesktopFileName("org.taynovyaz.Taynovyaz");
    // Closing the main window ends the program, whatever else is open.
    QApplication::setQuitOnLastWindowClosed(false);
    installQtTranslation(*qt_);
    keepDialogStateOffDisk();
    applyPlatformLook(keepUsersStyle);
    installAccessibility();
    fitBoxesToTheirCaptions();
}

TApplication::~TApplication() = default;

void TApplication::setTitle(std::string_view utf8Title)
{
    titleSlot() = QString::fromUtf8(utf8Title.data(), static_cast<qsizetype>(utf8Title.size()));
}

std::vector<std::filesystem::path> TApplication::handedFiles() const
{
    return commandLineFiles(argc_, argv_);
}

int TApplication::run(const std::function<void()>& first)
{
    if (first) QTimer::singleShot(0, qt_.get(), first);
    return QApplication::exec();
}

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
    } catch (const std::exception& error) {
        reportFailure(text::messageOf(error));
    }
}

}  // namespace ui
