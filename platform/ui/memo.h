#pragma once
// A multi-line text box whose text follows the memo rules: Windows-1251
// bytes, lines separated by CR LF, no break added at the end.

#include <QPlainTextEdit>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ui {

// The most text a memo holds; putting more into one is refused with
// "Text exceeds memo capacity" and the memo keeps its text.
inline constexpr std::size_t kMemoCapacity = 32u << 20;

// Word wrap lays a long line without break opportunities out very slowly;
// from this length on a memo wraps anywhere, which shows such a line the
// same way.
inline constexpr int kLongLine = 10000;

struct MemoOptions {
    bool verticalScrollBar = false;
    bool readOnly = false;
    bool wantReturns = true;  // Enter makes a line break
    bool wantTabs = false;    // false: Tab moves the focus on
};

class TMemo : public QPlainTextEdit {
public:
    TMemo(QWidget* parent, const QRect& geometry, const MemoOptions& options = {});

    // The whole text; a character Windows-1251 cannot hold becomes
    // text::kUnmappable, and lossy (if given) tells whether there was one.
    std::string memoText(bool* lossy = nullptr) const;
    // Sets the text, each lone CR or LF becoming CR LF.
    void setMemoText(std::string_view bytes);
    // Adds a line by the memo rule.
    void addLine(std::string_view line);
    // Sets the text to the file's bytes before any zero byte.
    void loadFromFile(const std::filesystem::path& path);

    bool wrapsAnywhere() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseWrapMode(int longestLine);
    void onContentsChange(int position, int removed, int added);

    bool wantReturns_;
};

}  // namespace ui
