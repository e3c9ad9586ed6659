#pragma once
// The tests' table files written out byte for byte: 30 packing symbols, the
// five lines of a table file as the editor writes it, and the boxes the two
// commands show (caption and text, UTF-8), apart from the program's own
// constants, so that a wrong constant shows in every test that uses them.

#include <string>
#include <string_view>

namespace test_support {

// 30 distinct packing symbols: s(N) in the tests is the one at position N.
inline const std::string kSymbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@#$%";

// The bytes of a table file: characters, an empty line, the numbers line,
// an empty line, the packing symbols, each ended by CR LF.
inline std::string tableFile(std::string_view characters, std::string_view numbersLine,
                             std::string_view symbols = kSymbols)
{
    return std::string(characters) + "\r\n\r\n" + std::string(numbersLine) + "\r\n\r\n" +
           std::string(symbols) + "\r\n";
}

struct BoxText {
    std::string caption;
    std::string text;
};

inline const BoxText kSymbolNotFound{"Ошибка определения символа", "Символ не обнаружен в таблице!"};
inline const BoxText kTableNotFound{"Ошибка загрузки файла",
                                    "Файл таблицы не найден! Создайте или загрузите его!"};
inline const BoxText kTooFewSymbols{
    "Ошибка в таблице", "В таблице меньше 30 символов для упаковки! Отредактируйте или загрузите таблицу."};
inline BoxText unpackableNumber(std::string_view number)
{
    return {"Недопустимое число", "Число \"" + std::string(number) +
                                      "\" из таблицы нельзя упаковать! Используйте числа от 0 до 32767."};
}

}  // namespace test_support
