// A bare Qt window with one QPlainTextEdit the size of the main window's
// memo, wrapping anywhere, for taynovyaz_display_compare: it starts showing
// the first file and shows the second on Ctrl+F1, the third on Ctrl+F2 (each
// UTF-8).
//   taynovyaz_bare_window START_FILE F1_FILE F2_FILE

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QWidget>

#include <cstdio>

namespace {

QString readUtf8(const char* path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "taynovyaz_bare_window: cannot read %s\n", path);
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s START_FILE F1_FILE F2_FILE\n", argv[0]);
        return 2;
    }
    const QString start = readUtf8(argv[1]);
    const QString onF1 = readUtf8(argv[2]);
    const QString onF2 = readUtf8(argv[3]);

    QWidget window;
    window.setWindowTitle("bare QPlainTextEdit");
    window.setFixedSize(377, 223);
    QPlainTextEdit edit(&window);
    edit.setGeometry(16, 16, 345, 153);
    edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit.setWordWrapMode(QTextOption::WrapAnywhere);
    // No caret to blink in the pixels that are watched.
    edit.setFocusPolicy(Qt::NoFocus);
    edit.setPlainText(start);
    QShortcut f1(QKeySequence("Ctrl+F1"), &window, [&] { edit.setPlainText(onF1); });
    QShortcut f2(QKeySequence("Ctrl+F2"), &window, [&] { edit.setPlainText(onF2); });
    window.show();
    return application.exec();
}
