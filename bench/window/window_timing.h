#pragma once
// The main window's Encrypt and Decrypt timed until Memo1 shows the result,
// and a bare QPlainTextEdit of the same size, wrapping anywhere, timed
// showing the same result: the toolkit's own limit. Needs a QApplication.

#include "app/unit1.h"
#include "bench/prose.h"
#include "platform/text/testing/temp_folder.h"
#include "platform/ui/testing/scripted.h"

#include <QPlainTextEdit>
#include <QString>
#include <QWidget>

#include <string>

namespace bench {

// Handles what is pending, lays the document out and paints the box, so that
// the time taken covers everything a person waits for.
void showFully(QPlainTextEdit& edit);

class WindowTiming {
public:
    explicit WindowTiming(std::size_t proseBytes);

    // Seconds, from the command's start until the box shows its result. Each
    // starts from the box holding the command's input.
    double windowEncrypt();
    double windowDecrypt();
    double bareShowsCipher();
    double bareShowsPlain();

    std::size_t proseBytes() const { return prose_.size(); }
    std::size_t cipherBytes() const { return cipherMemoText_.size(); }

private:
    void check(bool ok, const char* what) const;
    void emptyBare();
    void emptyMemo();
    double timeWindow(const std::string& before, void (TForm1::*command)(), const QString& shown,
                      const char* failure);
    double timeBare(const QString& before, const QString& shown);

    test_support::TempFolder folder_{"taynovyaz-window-bench"};
    ui::testing::ScriptedInteraction script_;
    std::string prose_;
    TForm1 form_;
    QWidget bareWindow_;
    QPlainTextEdit* bare_;
    std::string cipherMemoText_;
    std::string plainMemoText_;
    QString proseShown_, cipherShown_, plainShown_;
};

}  // namespace bench
