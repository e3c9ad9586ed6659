// What Qt draws itself speaks Russian like the rest of the program: the file
// dialog, its question before replacing a file, and a memo's context menu,
// read from the widgets as they are shown. (Its "OK" is "OK" in Russian too.)

#include "platform/text/testing/temp_folder.h"
#include "platform/ui/memo.h"
#include "platform/ui/qt_interaction.h"
#include "platform/ui/testing/when_shown.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Keeps the order of the list and the & that marks a mnemonic, so the tests check both.
QStringList buttonTexts(const QList<QAbstractButton*>& buttons)
{
    QStringList texts;
    for (const QAbstractButton* button : buttons) texts << button->text();
    return texts;
}

// A label that can't be found gives a text with its name instead of a null dereference, so the
// failed comparison says which label is gone.
QString labelText(const QWidget* parent, const char* name)
{
    const auto* label = parent->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("(no label %1)").arg(name);
}

TEST(QtTexts, TheSaveDialogAndItsReplaceQuestionAreRussian)
{
    test_support::TempFolder folder;
    const auto existing = folder.write("existing.txt", "kept");

    // Filled by the callbacks while choose() is still running, and compared after it has returned,
    // when the dialog can no longer be read.
    QString title, lookIn, fileName, fileType;
    QStringList dialogButtons, question, questionButtons;
    // Has to be in place before choose(), which doesn't return until the dialog is closed. For
    // that reason each way out of this callback rejects the dialog.
    ui::testing::WhenShown<QFileDialog> lookAtDialog([&](QFileDialog& shown) {
        QFileDialog* dialog = &shown;
        title = dialog->windowTitle();
        lookIn = labelText(dialog, "lookInLabel");
        fileName = labelText(dialog, "fileNameLabel");
        fileType = labelText(dialog, "fileTypeLabel");
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (buttons == nullptr) {
            ADD_FAILURE() << "no buttons";
            dialog->reject();
            return;
        }
        dialogButtons = buttonTexts(buttons->buttons());

        // Saving over the existing file asks first; "No" goes back to the dialog.
        ui::testing::WhenShown<QMessageBox> lookAtQuestion([&](QMessageBox& box) {
            question << box.windowTitle() << box.text();
            questionButtons = buttonTexts(box.buttons());
            box.button(QMessageBox::No)->click();
        });
        // The click opens the question, and the inner watcher answers it with "No" before click()
        // returns. The dialog is then still open and is rejected below.
        if (QPushButton* save = buttons->button(QDialogButtonBox::Save)) save->click();
        else ADD_FAILURE() << "no Save button";
        dialog->reject();
    });

    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Save;
    request.filters = QStringList{"Текстовые документы (*.txt)"};
    // Offers the existing file's name in the dialog, so that pressing Save runs into that file and
    // raises the question.
    request.lastChosenFile = QString::fromStdString(existing.string());
    EXPECT_EQ(ui::QtFileDialogs().choose(request), std::nullopt);
    // Shows that the callback ran; otherwise the empty texts below would be the first sign of
    // trouble.
    EXPECT_EQ(lookAtDialog.count(), 1);

    EXPECT_EQ(title, "Сохранить как");
    EXPECT_EQ(lookIn, "Перейти к:");
    EXPECT_EQ(fileName, "&Имя файла:");
    EXPECT_EQ(fileType, "Типы файлов:");
    EXPECT_EQ(dialogButtons, QStringList({"&Сохранить", "Отмена"}));
    EXPECT_EQ(question,
              QStringList({"Сохранить как", "existing.txt уже существует.\nЗаменить его?"}));
    EXPECT_EQ(questionButtons, QStringList({"&Да", "&Нет"}));
    EXPECT_EQ(folder.read("existing.txt"), "kept");
}

TEST(QtTexts, AMemosContextMenuIsRussian)
{
    QWidget window;
    ui::TMemo memo(&window, QRect(0, 0, 200, 100));
    memo.setPlainText("текст");
    window.show();

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            memo.viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(memo.viewport(), &event);
    // The menu is still open once sendEvent has returned, and Qt knows it as the active popup. The
    // ASSERT that follows guards the loop over its actions.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList items;
    // The action's text may carry its shortcut after a tab, as in "&Копировать\tCtrl+C"; the part
    // before the tab is kept. The texts are copied before the menu closes, since a popup may
    // delete itself on closing.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator()) items << action->text().section(QLatin1Char('\t'), 0, 0);
    menu->close();

    EXPECT_EQ(items, QStringList({"&Отменить действие", "&Повторить действие", "&Вырезать",
                                  "&Копировать", "В&ставить", "Удалить", "Выделить всё"}));
}

}  // namespace
