#pragma once
// A window of the program, laid out in pixels at 96 dots per inch.

#include <QWidget>

class QMenuBar;

namespace ui {

class TForm : public QWidget {
public:
    enum class Border {
        // Fixed single border with minimise and close buttons; no maximise.
        Single,
        // Narrow title bar with only a close button; fixed size.
        Tool,
    };

    // The first form created is the program's main window: closing it ends
    // the program at once. Tool windows belong to the main window, so they
    // stay above it and are minimised with it.
    TForm(Border border, const QString& caption, int clientWidth, int clientHeight);
    ~TForm() override;

    // The parent of the form's controls: the area below the menu bar.
    QWidget* client() const { return client_; }
    // Puts the menu bar above the client area.
    void setMenuBar(QMenuBar* menuBar);

    // Shows the window (centred on the screen the first time, afterwards where
    // it was left), brings it to the front and makes it the active window.
    void showAndActivate();

    static TForm* mainForm();
    // True once the main window was closed: the program is ending, and a
    // command still running shows nothing more.
    static bool programEnding();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void fitToClient();

    QWidget* client_;
    QMenuBar* menuBar_ = nullptr;
    bool shownBefore_ = false;
    bool closed_ = false;
};

}  // namespace ui
