/*
 * Runs the main window: a memo for the text, two cipher buttons, a menu, and the dialogs that open
 * and save texts and tables. Buttons and menu items lead to the same handlers, and slow work goes
 * through resultOffTheEventLoop, which returns a prepared text that is then put into the memo. The
 * format history hangs on the memo's document and decides in which encoding a text is saved. The
 * cipher commands read the table from the path table_ gives, and the table handlers import and
 * export through the same object. attachWindows has to run before the menu items for the other
 * windows can show anything.
 */
#include "app/unit1.h"

#include "cipher/commands.h"
#include "platform/text/errors.h"
#include "platform/text/files.h"
#include "platform/text/program.h"
#include "platform/ui/application.h"
#include "platform/ui/boxes.h"
#include "platform/ui/local_path.h"
#include "platform/ui/off_loop.h"
#include "platform/ui/utf8.h"
#include "tables/unit2.h"

#include <QIcon>

#include <memory>
#include <utility>

namespace {

const ui::FileDialogSettings kTextFiles{"Открыть...", "Текстовые документы (*.txt)|*.txt", ""};
const ui::FileDialogSettings kSaveText{"", "Текстовые документы (*.txt)|*.txt", "*.txt"};
const ui::FileDialogSettings kOpenTable{
    "", "Данные (*.dat)|*.dat|Текстовые документы (*.txt)|*.txt", ""};
const ui::FileDialogSettings kSaveTable{
    "", "Данные (*.dat)|*.dat|Текстовые документы (*.txt)|*.txt", "*.dat"};

// The boxes of one run of a cipher command, owned by the window that runs
// it. Once a warning box was closed with «Пропустить остальные», the run's
// further warnings are not shown; its errors still are.
cipher::MessageSink boxesOwnedBy(QWidget* owner)
{
    // The flag lives behind a shared pointer, so copies of this sink agree on it. Each call of
    // boxesOwnedBy makes a new flag, so a choice to skip warnings ends with its run.
    return [owner, skipWarnings = std::make_shared<bool>(false)](const cipher::Message& message) {
        const bool warning = message.icon == cipher::Icon::Warning;
        if (warning && *skipWarnings) return;
        const ui::BoxAnswer answer = ui::showErrorBox(
            owner, QString::fromStdString(message.caption), QString::fromStdString(message.text),
            warning ? ui::BoxIcon::Warning : ui::BoxIcon::Error);
        if (answer == ui::BoxAnswer::SkipTheRest) *skipWarnings = true;
    };
}

void showWindow(ui::TForm* form)
{
    if (form) form->showAndActivate();
}

QString encodingName(text::Encoding encoding)
{
    // Every value but Utf8 comes out as UTF-16, even Windows1251, so pass only the encoding that a
    // mark names.
    return encoding == text::Encoding::Utf8 ? "UTF-8" : "UTF-16";
}

// Why a file that claims to be Unicode opened as Windows-1251, and where its
// text ended if a zero byte ended it early.
QString falseMarkNote(const std::filesystem::path& path, const text::FalseMark& mark)
{
    const QString encoding = encodingName(mark.named);
    const std::u8string name = path.filename().u8string();
    // %2 stands twice in the text and one argument fills both places. The byte is padded to two
    // upper-case hex digits: 10 becomes "a", then "A", then "0A".
    QString note = QString("Файл «%1» открыт в кодировке Windows-1251: он начинается с метки %2, но байт "
                           "0x%3 со смещением %4 не является частью текста %2.")
                       .arg(QString::fromUtf8(reinterpret_cast<const char*>(name.data()),
                                              static_cast<qsizetype>(name.size())),
                            encoding)
                       .arg(QString::number(mark.byte, 16).toUpper().rightJustified(2, QLatin1Char('0')))
                       .arg(mark.offset);
    if (mark.zeroByte)
        note += QString(" Текст прочитан до нулевого байта со смещением %1.").arg(*mark.zeroByte);
    if (mark.loneBreak) note += " При сохранении строки будут разделены CR LF.";
    return note;
}

}  // namespace

// The history takes the memo's document as its QObject parent and is destroyed with it. It needs
// Memo1 to be built already, so Memo1 must stay declared before textFormat_.
TForm1::TForm1(cipher::TableLocation table)
    : ui::TForm(nullptr, Border::Single, ui::fromUtf8(program::Caption), 377, 223),
      Memo1(new ui::TMemo(client(), QRect(16, 16, 345, 153))),
      MainMenu1(this),
      Button1(new ui::TButton(client(), QRect(48, 184, 97, 25), "Зашифровать")),
      Button2(new ui::TButton(client(), QRect(232, 184, 97, 25), "Расшифровать")),
      OpenFile(this, kTextFiles),
      SaveFile(this, kSaveText),
      OpenTable(this, kOpenTable),
      SaveTable(this, kSaveTable),
      table_(std::move(table)),
      textFormat_(new TextFormatHistory(Memo1->document()))
{
    setWindowIcon(QIcon(":/icons/monogram-32.png"));
    Memo1->setToolTip("Сюда надо вводить текст для шифрования");
    // A screen reader names the box by its hint: it has no caption.
    Memo1->setAccessibleName(Memo1->toolTip());
    Button1->setOnClick([this] { N4Click(); });
    Button2->setOnClick([this] { N5Click(); });
    // The lambda given to runCommand refers to the local list, so it must have finished before
    // this handler returns.
    Memo1->setOnFilesDropped([this](const QStringList& names) {
        std::vector<std::filesystem::path> files;
        for (const QString& name : names) files.push_back(ui::localPath(name));
        ui::runCommand([&] { openHandedFiles(files); });
    });
    createMenu();
    // Each call puts its second widget right after its first, so the calls go in the order of the
    // chain: memo, Button1, Button2.
    setTabOrder(Memo1, Button1);
    setTabOrder(Button1, Button2);
    Memo1->setFocus();
}

void TForm1::createMenu()
{
    ui::TMenu N1 = MainMenu1.addMenu("Файл");
    N2 = N1.addItem("Открыть...", QKeySequence("Ctrl+O"), [this] { N2Click(); });
    N3 = N1.addItem("Сохранить...", QKeySequence("Ctrl+S"), [this] { N3Click(); });
    N4 = N1.addItem("Зашифровать", QKeySequence("Ctrl+F1"), [this] { N4Click(); });
    N5 = N1.addItem("Расшифровать", QKeySequence("Ctrl+F2"), [this] { N5Click(); });

    ui::TMenu N8 = MainMenu1.addMenu("Таблицы");
    N6 = N8.addItem("Загрузить таблицу...", QKeySequence("Ctrl+F5"), [this] { N6Click(); });
    N7 = N8.addItem("Сохранить таблицу...", QKeySequence("Ctrl+F6"), [this] { N7Click(); });
    N12 = N8.addItem("Редактировать таблицу...", QKeySequence("Ctrl+R"), [this] { N12Click(); });
    N13 = N8.addItem("Создать таблицу...", QKeySequence("Ctrl+N"), [this] { N13Click(); });

    ui::TMenu N9 = MainMenu1.addMenu("Справка");
    N10 = N9.addItem("Помощь", QKeySequence("F1"), [this] { N10Click(); });
    N11 = N9.addItem("О программе", QKeySequence("F2"), [this] { N11Click(); });
}

// Only stores the pointers. The last three parameters share a type and form5 comes before form4,
// so swapped arguments would still compile and menu items would open the wrong windows.
void TForm1::attachWindows(TForm2* form2, ui::TForm* form3, ui::TForm* form5, ui::TForm* form4)
{
    form2_ = form2;
    form3_ = form3;
    form5_ = form5;
    form4_ = form4;
}

void TForm1::N2Click()
{
    if (!OpenFile.execute()) return;
    openTextFile(ui::localPath(OpenFile.fileName()));
}

void TForm1::openTextFile(const std::filesystem::path& path)
{
    // Read and converted while the window goes on; the text then goes in
    // while it goes on too.
    struct Opened {
        text::TextFile file;
        // Empty only until the file has been read, since its encoding decides what the text is
        // built from; it is set in both branches before the result is returned.
        std::optional<ui::PreparedMemoText> text;
    };
    Opened opened = ui::resultOffTheEventLoop<Opened>(this, [&] {
        Opened read{text::readTextFile(path, ui::kMemoCapacity), std::nullopt};
        if (read.file.format.encoding == text::Encoding::Windows1251)
            read.text.emplace(std::string_view(read.file.cp1251));
        else
            read.text.emplace(std::u16string_view(read.file.unicode));
        return read;
    });
    const text::TextFile& file = opened.file;
    Memo1->setMemoText(std::move(*opened.text));
    // Must follow setMemoText: the format is filed under the document's current number of undo
    // steps. If the new text stands at step 4, the entry goes under 4, and an undo to step 3 finds
    // the earlier format again. For an empty file it also replaces the entry that emptying the box
    // may have made.
    textFormat_->opened(file.format);
    if (file.falseMark)
        ui::showErrorBox(this, "Кодировка файла", falseMarkNote(path, *file.falseMark), ui::BoxIcon::Information);
}

void TForm1::openHandedFiles(const std::vector<std::filesystem::path>& files)
{
    // The code below takes files.front(), which an empty list does not have.
    if (files.empty()) return;
    const auto nameOf = [](const std::filesystem::path& file) {
        return "«" + ui::qtFileName(file.filename()) + "»";
    };
    if (files.size() > 1) {
        QStringList others;
        // Starts at 1 because the first file is the one to open: of a, b and c, the box lists b
        // and c as left out.
        for (std::size_t i = 1; i < files.size(); ++i) others << nameOf(files[i]);
        ui::showErrorBox(this, "Открытие файла",
                         "Открыть можно только один файл: открыт " + nameOf(files.front()) + ", а " +
                             others.join(", ") + " — нет.",
                         ui::BoxIcon::Information);
    }
    OpenFile.setFileName(ui::qtFileName(files.front()));
    openTextFile(files.front());
}

void TForm1::N3Click()
{
    // The bytes are made before the dialog, so a text that cannot be written is refused before a
    // file name is asked for.
    const std::optional<std::string> bytes = fileBytes();
    if (!bytes) return;
    if (!SaveFile.execute()) return;
    text::writeFileReplacing(ui::localPath(SaveFile.fileName()), *bytes);
}

// Gives the memo's text in the format that the history holds for it now, so an undo can change the
// encoding of the next save. Returns nullopt once it has told the user about a character that the
// charset lacks; the caller then just stops.
std::optional<std::string> TForm1::fileBytes()
{
    const text::TextFormat format = textFormat_->current();
    const bool cp1251 = format.encoding == text::Encoding::Windows1251;
    const auto found = Memo1->firstUnmappable(cp1251 ? ui::Charset::Windows1251 : ui::Charset::Unicode);
    if (found) {
        const QString why = cp1251 ? "Текст содержит символы, которых нет в кодировке Windows-1251! "
                                   : "Текст содержит символы, которые нельзя записать в текстовый файл! ";
        ui::showErrorBox(this, "Ошибка сохранения",
                         why + ui::unmappableCharacterNote(*found, "в поле для ввода") + " Файл не сохранён.",
                         ui::BoxIcon::Error);
        return std::nullopt;
    }
    if (cp1251) return Memo1->memoText();
    return text::encodeUnicodeText(Memo1->unicodeText(), format);
}

void TForm1::N4Click()
{
    showCommandResult(offTheEventLoop(&cipher::Encrypt));
}

void TForm1::N5Click()
{
    showCommandResult(offTheEventLoop([](std::string_view memoText, const std::filesystem::path& table,
                                         const cipher::MessageSink& show) {
        return cipher::Decrypt(memoText, table, show);
    }));
}

// Command is called with the memo's text, the table's path and the message sink, and returns an
// optional string. No value means there is nothing to put into the memo.
template <typename Command>
std::optional<ui::PreparedMemoText> TForm1::offTheEventLoop(Command command)
{
    // Text and path are taken before the work starts, so the command itself never reaches for the
    // widget. The lambda below refers to these locals, which live until the result is back.
    const ui::HeldMemoText memoText = Memo1->heldText();
    const std::filesystem::path table = table_.readPath();
    // The boxes are the window's, shown on its thread while the command waits.
    const cipher::MessageSink show = ui::onWindowThread(this, boxesOwnedBy(this));
    return ui::resultOffTheEventLoop<std::optional<ui::PreparedMemoText>>(
        this, [&]() -> std::optional<ui::PreparedMemoText> {
            const std::optional<std::string> result = command(memoText.memoText(), table, show);
            if (!result) return std::nullopt;
            // The result is prepared here, still off the event loop, which leaves only setMemoText
            // for the window.
            return ui::PreparedMemoText(*result);
        });
}

void TForm1::showCommandResult(std::optional<ui::PreparedMemoText> memoText)
{
    // Without a result the memo and its undo history stay untouched; an empty string is still a
    // result and clears the box. The history is not told of a new format: with a file opened at
    // step 4 and the result at step 5, current() still finds the entry of step 4.
    if (memoText) Memo1->setMemoText(std::move(*memoText));
}

void TForm1::N6Click()
{
    if (!OpenTable.execute()) return;
    table_.importFrom(ui::localPath(OpenTable.fileName()));
    // Comes after the import so that the reload meets the new table; an exception from importFrom
    // would skip it.
    if (form2_) form2_->ReloadTable();
}

void TForm1::N7Click()
{
    if (!SaveTable.execute()) return;
    table_.exportTo(ui::localPath(SaveTable.fileName()));
}

void TForm1::N12Click() { showWindow(form2_); }
void TForm1::N11Click() { showWindow(form3_); }
void TForm1::N13Click() { showWindow(form5_); }
void TForm1::N10Click() { showWindow(form4_); }
