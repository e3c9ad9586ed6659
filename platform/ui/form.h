#pragma once
// A window of the program, laid out in pixels at 96 dots per inch.

#include <QPointer>
#include <QWidget>

class QMenuBar;

namespace ui {

class TForm : public QWidget {
public:
    enum class Border {
        // Fixed single border with minimise and close buttons; no maximise.
        // The program's main window: closing it ends the program at once.
        Single,
        // Narrow title bar with only a close button; fixed size; no icon.
        // Closing it only hides it.
        Tool,
    };

    // owner: the main window that a tool window belongs to (nullptr for the
    // main window itself). A tool window is a window of its own, not a child
    // of its owner, so that a box that holds the owner holds nothing else;
    // it stays above its owner and is minimised with it.
    TForm(TForm* owner, Border border, const QString& caption, int clientWidth, int clientHeight);
    ~TForm() override;

    // The parent of the form's controls: the area below the menu bar.
    QWidget* client() const { return client_; }
    // Puts the menu bar above the client area.
    void setMenuBar(QMenuBar* menuBar);

    // Shows the window (centred on the screen the first time, afterwards where
    // it was left), brings it to the front and makes it the active window.
    void showAndActivate();

    // True once the main window was closed: the program is ending, and a
    // command still running shows nothing more.
    static bool programEnding();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fitToClient();

    QPointer<TForm> owner_;
    Border border_;
    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
    bool shownBefore_ = false;
    bool closed_ = false;
};

}  // namespace ui
