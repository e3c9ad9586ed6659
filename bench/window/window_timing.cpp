/*
 * Times Encrypt and Decrypt in a TForm1 window against a plain QPlainTextEdit that is handed the
 * finished result. The constructor runs both commands once and keeps their texts; these become the
 * starting text and the expected result of every later measurement. Each timing empties the other
 * box, loads and paints its starting text before the clock starts, and then times only the change
 * and its painting.
 */
#include "bench/window/window_timing.h"

#include "cipher/testing/single_spaced.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPixmap>
#include <QTextDocument>

#include <chrono>
#include <stdexcept>

namespace bench {
namespace {

std::filesystem::path tableIn(const test_support::TempFolder& folder)
{
    return folder.write("LORVE.dat", russianTableFile());
}

template <typename F>
double secondsOf(F&& run)
{
    // The steady clock is not moved by changes to the system time, so a difference cannot come out
    // negative.
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void showFully(QPlainTextEdit& edit)
{
    QApplication::processEvents();
    (void)edit.document()->documentLayout()->documentSize();
    (void)edit.grab();
}

// Members are initialised in the order they are declared, so folder_ exists when tableIn writes
// the table into it. bare_ is a child of bareWindow_, which deletes it.
WindowTiming::WindowTiming(std::size_t proseBytes)
    : prose_(russianProse(proseBytes)), form_(cipher::TableLocation(tableIn(folder_))), bare_(new QPlainTextEdit(&bareWindow_))
{
    form_.showAndActivate();
    const QRect memo = form_.Memo1->geometry();
    bareWindow_.resize(memo.right() + 16, memo.bottom() + 16);
    bare_->setGeometry(memo);
    // A scroll bar would take width from the text and change where its lines wrap.
    bare_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bare_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bare_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    bare_->setWordWrapMode(QTextOption::WrapAnywhere);
    bareWindow_.show();

    // One run of each command gives the texts the bare box is given, and
    // shows that the commands do what is measured.
    form_.Memo1->setMemoText(prose_);
    proseShown_ = form_.Memo1->toPlainText();
    // The clicks work on what Memo1 holds, so their order matters: N5Click decrypts the cipher
    // text that N4Click left there.
    form_.N4Click();
    cipherMemoText_ = form_.Memo1->memoText();
    cipherShown_ = form_.Memo1->toPlainText();
    form_.N5Click();
    plainMemoText_ = form_.Memo1->memoText();
    plainShown_ = form_.Memo1->toPlainText();
    check(script_.boxes.shown.empty(), "the commands showed boxes");
    check(cipherMemoText_.size() > prose_.size(), "Encrypt gave no cipher text");
    // Decrypt writes one space after each word and ends with CR LF, so the prose comes back
    // single-spaced and one line end longer.
    check(plainMemoText_ == test_support::singleSpaced(prose_) + "\r\n", "the round trip changed the text");
    check(form_.Memo1->wrapsAnywhere(), "the memo wraps words on a long line");
}

void WindowTiming::check(bool ok, const char* what) const
{
    if (!ok) throw std::runtime_error(what);
}

// Each side is timed with the other box empty: a box holding a laid-out
// cipher text keeps hundreds of MiB, and the side timed next would pay for
// fresh memory that the other did not.
void WindowTiming::emptyBare()
{
    bare_->clear();
    showFully(*bare_);
}

void WindowTiming::emptyMemo()
{
    form_.Memo1->setMemoText("");
    showFully(*form_.Memo1);
}

double WindowTiming::timeWindow(const std::string& before, void (TForm1::*command)(),
                                const QString& shown, const char* failure)
{
    emptyBare();
    form_.Memo1->setMemoText(before);
    showFully(*form_.Memo1);
    const double seconds = secondsOf([&] {
        (form_.*command)();
        showFully(*form_.Memo1);
    });
    // QTextDocument counts a final paragraph separator, so a text of 5 characters gives 6. Only
    // the length is compared, after the clock has stopped.
    check(form_.Memo1->document()->characterCount() == shown.size() + 1, failure);
    return seconds;
}

double WindowTiming::windowEncrypt()
{
    return timeWindow(prose_, &TForm1::N4Click, cipherShown_, "Encrypt gave another text");
}

double WindowTiming::windowDecrypt()
{
    return timeWindow(cipherMemoText_, &TForm1::N5Click, plainShown_, "Decrypt gave another text");
}

double WindowTiming::timeBare(const QString& before, const QString& shown)
{
    emptyMemo();
    bare_->setPlainText(before);
    showFully(*bare_);
    // The old text is already laid out and painted here, so the time includes replacing it, as it
    // does for the window.
    return secondsOf([&] {
        bare_->setPlainText(shown);
        showFully(*bare_);
    });
}

double WindowTiming::bareShowsCipher() { return timeBare(proseShown_, cipherShown_); }
double WindowTiming::bareShowsPlain() { return timeBare(cipherShown_, plainShown_); }

}  // namespace bench
