/*
 * Shows the Win32 Open and Save dialogs for a request and returns the chosen path with forward
 * slashes. The request becomes wide strings and a writable name buffer; OPENFILENAMEW only points
 * into them, so these locals must live until the call is over. The path is read back from that
 * same buffer.
 */
#include "platform/ui/internal/system_file_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

namespace ui {
namespace {

// "Name (*.a *.b)" entries as the dialog's list: name, NUL, "*.a;*.b",
// NUL, ..., and a final NUL.
std::wstring filterList(const QStringList& entries)
{
    // Anchored at the end, so of "Data (old) (*.dat)" it takes "*.dat" and not "old".
    static const QRegularExpression patterns(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    std::wstring list;
    for (const QString& entry : entries) {
        const auto match = patterns.match(entry);
        const QString pattern = match.hasMatch()
                                    ? match.captured(1).simplified().replace(QLatin1Char(' '), QLatin1Char(';'))
                                    : QStringLiteral("*.*");
        list += entry.toStdWString();
        // Appended as a character, the NUL becomes part of the string; a literal would end at it.
        list += L'\0';
        list += pattern.toStdWString();
        list += L'\0';
    }
    list += L'\0';
    return list;
}

class WindowsFileDialogs final : public FileDialogs {
public:
    std::optional<QString> choose(const FileDialogRequest& request) override
    {
        const bool open = request.kind == FileDialogRequest::Kind::Open;
        const std::wstring filters = filterList(request.filters);
        const std::wstring title = request.title.toStdWString();
        std::wstring folder = QDir::toNativeSeparators(request.initialFolder).toStdWString();
        // The dialog reads the offered name from this buffer and writes the chosen path over it,
        // so it is sized for long paths.
        std::vector<wchar_t> name(32768, L'\0');
        QString offered = request.initialFileName;
        if (!request.lastChosenFile.isEmpty()) {
            const QFileInfo last(request.lastChosenFile);
            // The last chosen file outranks both the initial folder and the initial name.
            folder = QDir::toNativeSeparators(last.absolutePath()).toStdWString();
            offered = last.fileName();
        }
        const std::wstring offeredName = offered.toStdWString();
        // Copies at most size - 1 characters, so the last zero stays as the terminator.
        offeredName.copy(name.data(), std::min(offeredName.size(), name.size() - 1));

        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner =
            request.owner ? reinterpret_cast<HWND>(request.owner->window()->winId()) : nullptr;
        dialog.lpstrFilter = request.filters.isEmpty() ? nullptr : filters.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = name.data();
        dialog.nMaxFile = static_cast<DWORD>(name.size());
        dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
        // No default extension: a name typed without one is used as typed.
        dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                       (open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT);
        // Zero means cancelled or failed; both come back as no choice.
        const bool chosen = open ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
        if (!chosen) return std::nullopt;
        return QDir::fromNativeSeparators(QString::fromWCharArray(name.data()));
    }
};

}  // namespace

std::unique_ptr<FileDialogs> systemFileDialogs()
{
    return std::make_unique<WindowsFileDialogs>();
}

}  // namespace ui
