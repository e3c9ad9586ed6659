// Start-up: the title, the five windows created hidden in their order, the
// main window shown, events dispatched until it closes.

#include "app/unit1.h"
#include "cipher/table_location.h"
#include "info/unit3.h"
#include "info/unit4.h"
#include "platform/text/program.h"
#include "platform/text/user_folders.h"
#include "platform/ui/application.h"
#include "tables/unit2.h"
#include "tables/unit5.h"

#include <memory>

int main(int argc, char** argv)
{
    text::markProgramRunning();
    ui::TApplication application(argc, argv);
    application.setTitle(program::Title);

    // Beside the program, or the user's own copy where the program's folder is not theirs.
    const auto table = cipher::CurrentTableLocation();
    // The other four are the main window's tool windows.
    auto Form1 = std::make_unique<TForm1>(table);
    auto Form2 = std::make_unique<TForm2>(Form1.get(), table);
    // An error while the editor loads the table is reported; start-up goes on.
    ui::runCommand([&] { Form2->FormCreate(); });
    auto Form3 = std::make_unique<TForm3>(Form1.get());
    auto Form5 = std::make_unique<TForm5>(Form1.get(), Form2.get());
    auto Form4 = std::make_unique<TForm4>(Form1.get());
    Form1->attachWindows(Form2.get(), Form3.get(), Form5.get(), Form4.get());

    Form1->showAndActivate();
    // A file manager's «Открыть с помощью», a double click on a text file or a
    // command line hands the program a file; it opens as «Открыть...» opens one.
    // It opens once events are going, so that closing the window while it
    // opens ends the program.
    const auto files = application.handedFiles();
    if (files.empty()) return application.run();
    return application.run([&] { ui::runCommand([&] { Form1->openHandedFiles(files); }); });
}
