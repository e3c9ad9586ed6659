#include "bench/prose.h"

#include "cipher/cipher_table.h"
#include "platform/text/cp1251.h"
#include "platform/text/testing/seeded_random.h"
#include "table_tools/table_drawing.h"

#include <array>
#include <vector>

namespace bench {
namespace {

using Random = test_support::SeededRandom;
// Words are picked by index, so a change to the order or number of entries changes the prose for
// every seed.
constexpr std::array kWords = {
    "и", "в", "не", "на", "он", "с", "что", "как", "а", "то", "она", "по", "но", "они", "к",
    "у", "же", "вы", "за", "бы", "из", "ее", "мы", "от", "так", "его", "только", "было",
    "ещё", "всё", "её", "уже", "когда", "потом", "вдруг", "очень", "тогда", "здесь", "там",
    "день", "ночь", "утро", "вечер", "город", "дорога", "река", "лес", "поле", "дом", "окно",
    "дверь", "стол", "книга", "письмо", "слово", "голос", "рука", "глаза", "лицо", "сердце",
    "жизнь", "время", "год", "человек", "женщина", "мальчик", "старик", "друг", "отец", "мать",
    "брат", "сестра", "земля", "небо", "солнце", "ветер", "снег", "дождь", "вода", "огонь",
    "свет", "тень", "память", "мысль", "правда", "тишина", "сказал", "ответил", "подумал",
    "увидел", "пошёл", "вернулся", "стоял", "сидел", "смотрел", "знал", "хотел", "говорила",
    "молчала", "шла", "ждала", "любил", "помнил", "понял", "открыл", "закрыл", "взял",
    "старый", "новый", "большой", "маленький", "тёмный", "светлый", "тихий", "долгий",
    "последний", "первый", "холодный", "тёплый", "далёкий", "родной", "чужой", "пустой",
    "медленно", "быстро", "тихо", "долго", "снова", "никогда", "всегда", "почти", "совсем",
    "через", "между", "перед", "после", "около", "вместе", "который", "этот", "свой", "весь",
};

// Must contain every mark that russianProse writes, because russianTableFile takes its punctuation
// from here.
constexpr std::string_view kPunctuation = ".,!?-:;";
// Counted in bytes, which are characters in Windows-1251; CR LF is not included.
constexpr std::size_t kLineWidth = 72;

const std::vector<std::string>& words()
{
    static const std::vector<std::string> cp1251 = [] {
        std::vector<std::string> out;
        for (const char* word : kWords) out.push_back(text::utf8ToCp1251(word));
        return out;
    }();
    return cp1251;
}

// Small letters from 0xE0 up lie 0x20 above their capitals, so 0xE4 becomes 0xC4; ё lies outside
// that range and needs its own case. The byte is read as unsigned because a signed char would
// never reach 0xE0.
std::string capitalised(std::string word)
{
    auto& first = reinterpret_cast<unsigned char&>(word[0]);
    if (first >= 0xE0) first -= 0x20;
    else if (first == 0xB8) first = 0xA8;  // ё
    return word;
}

// column_ is the length of the open line and lines_ the number of breaks made by wrapping since
// the paragraph began.
class ProseWriter {
public:
    // The slack leaves room for the last sentence, which usually runs past the wanted size.
    explicit ProseWriter(std::size_t bytes) { out_.reserve(bytes + 2 * kLineWidth); }

    void word(std::string_view w)
    {
        // The 1 is the space before the word: at column 66 a word of 5 bytes still fits (66 + 1 +
        // 5 = 72), while one of 6 starts a new line. A word is never split.
        if (column_ > 0 && column_ + 1 + w.size() > kLineWidth) {
            out_ += "\r\n";
            column_ = 0;
            ++lines_;
        } else if (column_ > 0) {
            out_ += ' ';
            ++column_;
        }
        out_ += w;
        column_ += w.size();
    }

    void endParagraph()
    {
        // The first CR LF ends the open line, the second makes the empty one.
        out_ += "\r\n\r\n";
        column_ = 0;
        lines_ = 0;
    }

    std::size_t lines() const { return lines_; }
    std::string& text() { return out_; }

private:
    std::string out_;
    std::size_t column_ = 0;
    std::size_t lines_ = 0;
};

}  // namespace

std::string russianProse(std::size_t bytes, std::uint64_t seed)
{
    Random random(seed);
    ProseWriter writer(bytes);
    // Gives 3 to 8 lines.
    std::size_t paragraphLines = 3 + random.below(6);
    while (writer.text().size() < bytes) {
        const std::size_t length = 4 + random.below(11);
        for (std::size_t i = 0; i < length; ++i) {
            std::string w = words()[random.below(static_cast<std::uint32_t>(words().size()))];
            if (i == 0) w = capitalised(std::move(w));
            if (i + 1 == length) {
                // Of ten draws, 0 to 6 give a full stop, and 7, 8 and 9 one of the other endings
                // each.
                const std::size_t end = random.below(10);
                w += end < 7 ? "." : end == 7 ? "!" : end == 8 ? "?" : "...";
            } else if (i > 0) {
                // Inner words only: 0 to 4 of 40 give a comma, 5 to 7 one mark each, and the rest
                // nothing.
                const std::size_t mark = random.below(40);
                if (mark < 5) w += ',';
                else if (mark == 5) w += ':';
                else if (mark == 6) w += ';';
                else if (mark == 7) {
                    // The word goes out here and the dash takes its place in w, so the call below
                    // writes it as a word of its own with blanks around it.
                    writer.word(w);
                    w = '-';
                }
            }
            writer.word(w);
        }
        // lines() leaves out the open line, hence the + 1. The test comes only after a whole
        // sentence, so a paragraph may grow longer than was drawn.
        if (writer.lines() + 1 >= paragraphLines) {
            writer.endParagraph();
            paragraphLines = 3 + random.below(6);
        }
    }
    std::string& out = writer.text();
    // Cuts the overshoot to the exact size, even in the middle of a word or between CR and LF.
    out.resize(bytes);
    // out is a reference, so without the move the whole text would be copied.
    return std::move(out);
}

std::string russianTableFile(std::uint64_t seed)
{
    Random random(seed);
    std::string characters;
    // Ё and ё are put in after Е and е, their places in the alphabet. That makes 33 capitals, 33
    // small letters and 7 marks, 73 characters in all.
    for (int c = 0xC0; c <= 0xDF; ++c) {
        characters += static_cast<char>(c);
        if (c == 0xC5) characters += '\xA8';
    }
    for (int c = 0xE0; c <= 0xFF; ++c) {
        characters += static_cast<char>(c);
        if (c == 0xE5) characters += '\xB8';
    }
    characters += kPunctuation;

    const tables::DrawnTable drawn = tables::drawTable(characters.size(), random);
    return cipher::CipherTableFile(characters, drawn.numbersLine, drawn.packingLetters);
}

}  // namespace bench
