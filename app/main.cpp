// Start-up: the title, the five windows created hidden in their order, the
// main window shown, events dispatched until it closes.

#include "app/unit1.h"
#include "cipher/table_location.h"
#include "info/unit3.h"
#include "info/unit4.h"
#include "platform/ui/application.h"
#include "tables/unit2.h"
#include "tables/unit5.h"

#include <memory>

int main(int argc, char** argv)
{
    ui::TApplication application(argc, argv);
    application.setTitle("Тайновязь");

    // Beside the program, or the user's own copy where the program's folder is not theirs.
    const auto table = cipher::CurrentTableLocation();
    // The main window owns the other four, which are its tool windows.
    auto Form1 = std::make_unique<TForm1>(table);
    auto* Form2 = new TForm2(table);
    // An error while the editor loads the table is reported; start-up goes on.
    ui::runCommand([&] { Form2->FormCreate(); });
    auto* Form3 = new TForm3();
    auto* Form5 = new TForm5(Form2);
    auto* Form4 = new TForm4();
    Form1->attachWindows(Form2, Form3, Form5, Form4);

    Form1->showAndActivate();
    return application.run();
}
