#pragma once
// The help window: a list of three topics and the text of the chosen one.

#include "platform/ui/form.h"
#include "platform/ui/list_box.h"
#include "platform/ui/memo.h"

class TForm4 : public ui::TForm {
public:
    explicit TForm4(ui::TForm* owner);

    ui::TMemo* Memo1;
    ui::TListBox* ListBox1;

    void ListBox1DblClick();
};
