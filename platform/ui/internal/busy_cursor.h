#pragma once
// The busy cursor while work goes on that the user waits for, and the
// normal one whenever a box or dialog waits for the user instead.

namespace ui::detail {

// While one lives, the user waits for work to end.
class BusyWork {
public:
    BusyWork();
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;
};

// To be called whenever a box or dialog opens or closes.
void followBusyCursor();

}  // namespace ui::detail
