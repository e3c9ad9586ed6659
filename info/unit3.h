#pragma once
// The About window: the product name, the credits, the site and the photo
// of the program's dog.

#include "platform/ui/form.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

class TForm3 : public ui::TForm {
public:
    explicit TForm3(ui::TForm* owner);

    ui::TImage* Image1;
    ui::TLabel* Label1;
    ui::TLabel* Label2;
    ui::TLabel* Label3;
    ui::TLabel* Label4;
    ui::TLabel* Label5;

    void Label5Click();
    void Image1Click();
};
