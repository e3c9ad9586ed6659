#pragma once
// The three letter sets and the editor's seven refusal boxes written out
// byte for byte, apart from the program's own constants, so that a wrong
// constant shows in every test that uses them.

#include <string>
#include <utility>

namespace tables_test {

inline const std::string kEnglish = "ABCDEFGHIJKLMNOPRSTUVWYZabcdefghijklmnoprstuvwyz";
// Windows-1251: А..Е, Ё, Ж..е, ё, ж..я.
inline const std::string kRussian = [] {
    std::string s;
    for (int c = 0xC0; c <= 0xC5; ++c) s += static_cast<char>(c);
    s += '\xA8';  // Ё
    for (int c = 0xC6; c <= 0xE5; ++c) s += static_cast<char>(c);
    s += '\xB8';  // ё
    for (int c = 0xE6; c <= 0xFF; ++c) s += static_cast<char>(c);
    return s;
}();
inline const std::string kDigits = "0123456789";

// Caption and text of the editor's boxes 1 to 7, in the order of its checks.
inline const std::pair<const char*, const char*> kRefusalBoxes[] = {
    {"Недостаточно символов",
     "Вы ввели меньше или больше 30 символов! Символов для упаковки должно быть ровно 30!"},
    {"Неправильный ввод", "Числа для шифровки должны разделяться апострофом (`)!"},
    {"Неравное количество символов", "Несовпадает количество шифруемых символов и чисел для шифровки!"},
    {"Обнаружен повтор!", "Повторы в шифруемых символах недопустимы!"},
    {"Обнаружен повтор!", "Повторы в символах для упаковки недопустимы!"},
    {"Обнаружен повтор!", "Повторы в числах для шифровки недопустимы!"},
    {"Недопустимое число", "Нельзя использовать число \"9999\"!"},
};

}  // namespace tables_test
