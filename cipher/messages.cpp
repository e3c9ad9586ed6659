/*
 * Builds the boxes declared in messages.h, caption and text in UTF-8; only the warning about a
 * symbol carries a place in the memo text, the errors leave it empty.
 */
#include "cipher/messages.h"

#include "platform/text/cp1251.h"

namespace cipher {

Message tableNotFound()
{
    return {"Ошибка загрузки файла", "Файл таблицы не найден! Создайте или загрузите его!",
            Icon::Error};
}

Message tooFewPackingSymbols()
{
    return {"Ошибка в таблице",
            "В таблице меньше 30 символов для упаковки! Отредактируйте или загрузите таблицу.",
            Icon::Error};
}

Message symbolNotFound(TextPlace place)
{
    return {"Ошибка определения символа", "Символ не обнаружен в таблице!", Icon::Warning, place};
}

Message unpackableNumber(std::string_view numberText)
{
    // The number is Windows-1251, so it is converted before it joins UTF-8 text.
    return {"Недопустимое число",
            "Число \"" + text::cp1251ToUtf8(numberText) +
                "\" из таблицы нельзя упаковать! Используйте числа от 0 до 32767.",
            Icon::Error};
}

}  // namespace cipher
