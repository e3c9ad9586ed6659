/*
 * Plays the user in tests: calls are recorded and, where they need an answer, get it from a queue
 * the test fills, or a fixed one when the queue is empty. ScriptedInteraction installs the objects
 * through the global setters and puts real ones in their place when it goes.
 */
#include "platform/ui/testing/scripted.h"

#include "platform/ui/qt_interaction.h"
#include "platform/ui/internal/system_file_dialogs.h"

#include <memory>

namespace ui::testing {
namespace {

template <typename T, typename Base>
T& install(void (*set)(std::unique_ptr<Base>))
{
    auto owned = std::make_unique<T>();
    // Taken before ownership moves away; valid as long as the installed object lives.
    T& ref = *owned;
    set(std::move(owned));
    return ref;
}

}  // namespace

BoxAnswer ScriptedBoxes::errorBox(QWidget* owner, const QString& caption, const QString& text,
                                  BoxIcon icon)
{
    shown.push_back({ShownBox::Kind::ErrorBox, owner, caption, text, icon});
    // Recorded first, so the handler finds this box in shown. Its reference points into the vector
    // and may not survive another box opened by the handler.
    if (whileOpen) whileOpen(shown.back());
    if (errorBoxAnswers.empty()) return BoxAnswer::Ok;
    const BoxAnswer answer = errorBoxAnswers.front();
    errorBoxAnswers.pop_front();
    return answer;
}

void ScriptedBoxes::errorReport(const QString& caption, const QString& text)
{
    shown.push_back({ShownBox::Kind::ErrorReport, nullptr, caption, text, BoxIcon::Error});
    if (whileOpen) whileOpen(shown.back());
}

bool ScriptedBoxes::question(QWidget* owner, const QString& caption, const QString& text)
{
    // A question shows no error or warning icon; the field is not looked at.
    shown.push_back({ShownBox::Kind::Question, owner, caption, text, BoxIcon::Warning});
    if (whileOpen) whileOpen(shown.back());
    // Checked after whileOpen, so the handler can still queue the answer.
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

std::optional<QString> ScriptedDialogs::choose(const FileDialogRequest& request)
{
    requests.push_back(request);
    if (answers.empty()) return std::nullopt;
    const QString answer = answers.front();
    answers.pop_front();
    if (answer.isEmpty()) return std::nullopt;
    return answer;
}

ScriptedInteraction::ScriptedInteraction()
    : boxes(install<ScriptedBoxes, MessageBoxes>(&setMessageBoxes)),
      dialogs(install<ScriptedDialogs, FileDialogs>(&setFileDialogs)),
      browser(install<ScriptedBrowser, WebBrowser>(&setWebBrowser))
{
}

ScriptedInteraction::~ScriptedInteraction()
{
    // Installs the real ones, not whatever was set before the constructor ran.
    setMessageBoxes(std::make_unique<QtMessageBoxes>());
    setFileDialogs(systemFileDialogs());
    setWebBrowser(std::make_unique<QtWebBrowser>());
}

}  // namespace ui::testing
