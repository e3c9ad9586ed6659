#pragma once
// The main window: the working text, the menu, Encrypt and Decrypt.

#include "app/text_format_history.h"
#include "cipher/table_location.h"
#include "platform/ui/controls.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/form.h"
#include "platform/ui/memo.h"
#include "platform/ui/menu.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QAction;
class TForm2;

class TForm1 : public ui::TForm {
public:
    explicit TForm1(cipher::TableLocation table);

    // The four windows the menu shows; an import shows its table in the editor.
    void attachWindows(TForm2* form2, ui::TForm* form3, ui::TForm* form5, ui::TForm* form4);

    ui::TMemo* Memo1;
    ui::TMainMenu MainMenu1;
    QAction* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    ui::TButton* Button1;
    ui::TButton* Button2;
    QAction* N10;
    QAction* N11;
    QAction* N6;
    QAction* N7;
    QAction* N12;
    QAction* N13;
    ui::TOpenDialog OpenFile;
    ui::TSaveDialog SaveFile;
    ui::TOpenDialog OpenTable;
    ui::TSaveDialog SaveTable;

    void N2Click();
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N12Click();
    void N11Click();
    void N13Click();
    void N10Click();

    // Opens the file's text into the memo, as «Открыть...» does once the
    // file is chosen: in the encoding it is in (see text::decodeTextFile),
    // with a box when a byte-order mark claims an encoding that the file is
    // not in.
    void openTextFile(const std::filesystem::path& path);

    // Files handed to the program (its command line, a file manager, a drop
    // on the memo): the first opens as «Открыть...» opens the file chosen,
    // and the dialog then offers it; a box says that the others did not.
    void openHandedFiles(const std::vector<std::filesystem::path>& files);

private:
    void createMenu();
    void showCommandResult(std::optional<ui::PreparedMemoText> memoText);
    // Runs the command on the memo's text and the table while the window's
    // event loop goes on; its result comes converted for the memo.
    template <typename Command>
    std::optional<ui::PreparedMemoText> offTheEventLoop(Command command);
    // The memo's text as the file that Save writes, in the format of the
    // file it was opened from (Windows-1251 for a text typed in); nothing,
    // after a box that says why, when the text holds a character that the
    // format cannot.
    std::optional<std::string> fileBytes();

    cipher::TableLocation table_;
    // The format of the file the memo's text came from; owned by its document.
    TextFormatHistory* textFormat_;
    TForm2* form2_ = nullptr;
    ui::TForm* form3_ = nullptr;
    ui::TForm* form5_ = nullptr;
    ui::TForm* form4_ = nullptr;
};
