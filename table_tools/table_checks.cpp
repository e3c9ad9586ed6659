/*
 * Builds a table from the editor's texts and decides whether it may be saved. composeTable puts
 * the ticked sets before the typed characters and reduces each text to one line. checkTable tests
 * that result and returns at the first failure, so the order of its tests decides which box the
 * user sees. takeSets goes the other way on loading and cuts the sets out again.
 */
#include "table_tools/table_checks.h"

#include "cipher/cipher_table.h"

#include <array>
#include <string>
#include <unordered_set>
#include <vector>

namespace tables {
namespace {

constexpr char kBackquote = '`';

bool hasRepeat(std::string_view characters)
{
    std::array<bool, 256> seen{};
    for (const char c : characters) {
        // The cast keeps bytes from 0x80 up, the Russian letters among them, from becoming
        // negative indexes where char is signed.
        bool& earlier = seen[static_cast<unsigned char>(c)];
        if (earlier) return true;
        earlier = true;
    }
    return false;
}

cipher::Message refusal(const char* caption, const char* text)
{
    return {caption, text, cipher::Icon::Error};
}

}  // namespace

std::string RemoveSpaces(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (c != ' ') out += c;
    return out;
}

std::string TableLine(std::string_view memoText)
{
    std::string out = RemoveSpaces(memoText);
    std::erase_if(out, [](char c) { return c == '\r' || c == '\n'; });
    return out;
}

SetChoice takeSets(std::string& characters)
{
    const auto take = [&](std::string_view set) {
        const std::size_t found = characters.find(set);
        if (found == std::string::npos) return false;
        characters.erase(found, set.size());
        return true;
    };
    // Each erase joins the text on both sides, so a later set can become whole: half the Russian
    // letters, the English set and the other half give both sets.
    SetChoice sets;
    sets.english = take(EnglishLetters);
    sets.russian = take(RussianLetters);
    sets.digits = take(DecimalDigits);
    return sets;
}

ComposedTable composeTable(SetChoice sets, std::string_view characters,
                           std::string_view numbers, std::string_view packingSymbols)
{
    ComposedTable table;
    if (sets.english) table.characters += EnglishLetters;
    if (sets.russian) table.characters += RussianLetters;
    if (sets.digits) table.characters += DecimalDigits;
    table.characters += TableLine(characters);
    table.numbersLine = TableLine(numbers);
    table.packingSymbols = TableLine(packingSymbols);
    return table;
}

std::optional<cipher::Message> checkTable(const ComposedTable& table)
{
    if (table.packingSymbols.size() != static_cast<std::size_t>(cipher::PackingSymbolCount))
        return refusal("Недостаточно символов",
                       "Вы ввели меньше или больше 30 символов! Символов для упаковки должно быть "
                       "ровно 30!");
    if (table.numbersLine.find(kBackquote) == std::string::npos)
        return refusal("Неправильный ввод", "Числа для шифровки должны разделяться апострофом (`)!");

    const std::vector<std::string> numbers = cipher::SplitNumbers(table.numbersLine);
    if (numbers.size() != table.characters.size())
        return refusal("Неравное количество символов",
                       "Несовпадает количество шифруемых символов и чисел для шифровки!");
    if (hasRepeat(table.characters))
        return refusal("Обнаружен повтор!", "Повторы в шифруемых символах недопустимы!");
    if (hasRepeat(table.packingSymbols))
        return refusal("Обнаружен повтор!", "Повторы в символах для упаковки недопустимы!");

    const std::string breakNumber = std::to_string(cipher::BreakNumber);
    // The set holds views into numbers, which must outlive it unchanged.
    std::unordered_set<std::string_view> earlier;
    for (const std::string& number : numbers) {
        // Numbers are compared as texts, so "7" and "07" differ and "09999" passes. The repeat is
        // tested first for each entry: 5, 5, 9999 is refused as a repeat, but 9999, 5, 5 for the
        // break number.
        if (!earlier.insert(number).second)
            return refusal("Обнаружен повтор!", "Повторы в числах для шифровки недопустимы!");
        if (number == breakNumber)
            return refusal("Недопустимое число", "Нельзя использовать число \"9999\"!");
    }
    return std::nullopt;
}

}  // namespace tables
