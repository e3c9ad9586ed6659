#pragma once
// The application object: the toolkit, the title, the event loop.

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QApplication;

namespace ui {

class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();

    // The caption of every error report; set before the first window.
    void setTitle(std::string_view utf8Title);
    // The files the program was handed (a file manager's «Открыть с
    // помощью», a double click, a command line): commandLineFiles.
    std::vector<std::filesystem::path> handedFiles() const;
    // Dispatches events until the main window closes; first, if given, runs
    // once events are going, so that a window closed meanwhile ends the run.
    int run(const std::function<void()>& first = {});

private:
    // Qt takes its own options out of them.
    int& argc_;
    char** argv_;
    std::unique_ptr<QApplication> qt_;
};

// The caption of every error report.
QString applicationTitle();

// The face the windows are laid out for and use first.
inline constexpr const char* kInterfaceFace = "Liberation Sans";

// Runs a command to its end: a silent stop ends it quietly, any other error
// becomes the error report. Nothing escapes into the event loop.
void runCommand(const std::function<void()>& command);

}  // namespace ui
