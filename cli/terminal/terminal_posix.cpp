#include "cli/terminal/terminal.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>

namespace cli {
namespace {

// The name that decides LC_CTYPE: LC_ALL, then LC_CTYPE, then LANG.
std::string_view localeNameFromEnvironment()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value != nullptr && *value != '\0')
            return value;
    return {};
}

// The codeset of a name such as "ru_RU.UTF-8@modifier".
std::string_view codesetOfLocaleName(std::string_view name)
{
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return {};
    name.remove_prefix(dot + 1);
    return name.substr(0, name.find('@'));
}

}  // namespace

LocaleEncodings takeLocale()
{
    // A locale that lacks one category fails as a whole; the codeset is
    // LC_CTYPE's alone.
    const bool taken =
        std::setlocale(LC_ALL, "") != nullptr || std::setlocale(LC_CTYPE, "") != nullptr;
    const std::optional<Encoding> named =
        taken ? encodingNamed(nl_langinfo(CODESET))
              : encodingNamed(codesetOfLocaleName(localeNameFromEnvironment()));
    return {named.value_or(Encoding::Windows1251),
            named ? std::string()
                  : "taynovyaz-cli: ввод похож на UTF-8, но локаль не называет кодировку, и он прочитан "
                    "как Windows-1251; для UTF-8 укажите -e utf-8.",
            named.value_or(Encoding::Utf8)};
}

}  // namespace cli
