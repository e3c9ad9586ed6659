#include "platform/ui/file_dialog.h"

#include <QStandardPaths>

#include <utility>

namespace ui {
namespace {

// The first dialog of a run starts among the user's documents, not in the
// folder the program was started in (for an installed program its own,
// where a user may not save); later ones start where the system puts them,
// which is where the last one left.
QString firstFolderOfTheRun()
{
    static bool shown = false;
    if (std::exchange(shown, true)) return {};
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

}  // namespace

QStringList filterEntries(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Takes whole pairs only: "A|*.a|B" splits into three parts, and the lone "B" is dropped. An
    // empty filter gives one part and so no entries.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        const QString& pattern = parts[i + 1];
        const QString shown = QLatin1Char('(') + pattern + QLatin1Char(')');
        // "Text|*.txt" becomes "Text (*.txt)"; a name already holding "(*.txt)" stays as it is.
        entries << (name.contains(shown) ? name : name + QLatin1Char(' ') + shown);
    }
    return entries;
}

TFileDialog::TFileDialog(FileDialogRequest::Kind kind, QWidget* owner,
                         const FileDialogSettings& settings)
    : kind_(kind), owner_(owner), settings_(settings)
{
}

bool TFileDialog::execute()
{
    FileDialogRequest request;
    request.kind = kind_;
    request.owner = owner_;
    request.title = settings_.title;
    request.filters = filterEntries(settings_.filter);
    request.initialFileName = settings_.initialFileName;
    request.lastChosenFile = lastChosen_;
    // A dialog that starts at its last file leaves the run's first folder to
    // the next one.
    if (lastChosen_.isEmpty()) request.initialFolder = firstFolderOfTheRun();

    ModalScope open;
    const auto chosen = fileDialogs().choose(request);
    if (!chosen) return false;
    lastChosen_ = *chosen;
    return true;
}

}  // namespace ui
