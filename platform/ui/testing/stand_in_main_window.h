#pragma once
// The main window as the other windows' tests give it to them for their
// owner: its caption and size, without its controls.

#include "platform/text/program.h"
#include "platform/ui/form.h"
#include "platform/ui/utf8.h"

namespace ui::testing {

class StandInMainWindow : public TForm {
public:
    StandInMainWindow() : TForm(nullptr, Border::Single, fromUtf8(program::Caption), 377, 223) {}
};

}  // namespace ui::testing
