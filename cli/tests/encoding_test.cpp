// Which encoding taynovyaz-cli reads and writes in each locale and with each
// option, which input it refuses, and the encoding of its messages.

#include "cli_support.h"
#include "platform/text/testing/iconv.h"
#include "platform/text/testing/seeded_random.h"

namespace cli_test {
namespace {

// "аб" in Windows-1251, a is 5 (PAP) and b is 6 (QA).
const std::string kTable = tableFile("\xE0\xE1", "5`6`");
const std::string kCipher = "PAP,QA;PAP";

enum class Expect { Utf8, Windows1251 };

struct LocaleCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> options;
    Expect encoding;
};

void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }

// A Windows-1251 locale made for the tests (Debian generates none), or
// nothing when this machine cannot make one.
std::map<std::string, std::string> cp1251Locale()
{
#ifdef TAYNOVYAZ_TEST_LOCPATH
    return {{"LOCPATH", TAYNOVYAZ_TEST_LOCPATH}, {"LC_ALL", "ru_RU.CP1251"}};
#else
    return {};
#endif
}

const auto kCp1251 = cp1251Locale();

const LocaleCase kLocaleCases[] = {
    {"CUtf8", {{"LC_ALL", "C.UTF-8"}}, {}, Expect::Utf8},
    {"CUtf8WithWindows1251", {{"LC_ALL", "C.UTF-8"}}, {"-e", "windows-1251"}, Expect::Windows1251},
    {"CUtf8WithCp1251InCapitals", {{"LC_ALL", "C.UTF-8"}}, {"--encoding=CP1251"},
     Expect::Windows1251},
    {"CUtf8LowerCaseName", {{"LC_ALL", "C.utf8"}}, {}, Expect::Utf8},
    {"C", {{"LC_ALL", "C"}}, {}, Expect::Windows1251},
    {"CWithUtf8", {{"LC_ALL", "C"}}, {"--utf8"}, Expect::Utf8},
    {"CWithEncodingUtf8", {{"LC_ALL", "C"}}, {"--encoding", "utf-8"}, Expect::Utf8},
    {"Posix", {{"LC_ALL", "POSIX"}}, {}, Expect::Windows1251},
    {"NoLocaleAtAll", {{"LC_ALL", ""}}, {}, Expect::Windows1251},
    {"LangAlone", {{"LC_ALL", ""}, {"LANG", "C.UTF-8"}}, {}, Expect::Utf8},
    {"LcCtypeBeforeLang", {{"LC_ALL", ""}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "C"}}, {},
     Expect::Utf8},
    {"LcAllBeforeLcCtype", {{"LC_ALL", "C"}, {"LC_CTYPE", "C.UTF-8"}}, {}, Expect::Windows1251},
    // Named but not installed: the name still tells the codeset.
    {"MissingUtf8Locale", {{"LC_ALL", "xx_XX.UTF-8"}}, {}, Expect::Utf8},
    {"MissingUtf8LocaleWithModifier", {{"LC_ALL", ""}, {"LANG", "xx_XX.utf8@euro"}}, {},
     Expect::Utf8},
    {"MissingCp1251Locale", {{"LC_ALL", "xx_XX.CP1251"}}, {}, Expect::Windows1251},
    {"MissingKoi8Locale", {{"LC_ALL", "xx_XX.KOI8-R"}}, {}, Expect::Windows1251},
    {"Cp1251", kCp1251, {}, Expect::Windows1251},
    {"Cp1251WithUtf8", kCp1251, {"--utf8"}, Expect::Utf8},
};

class LocaleEncoding : public CliTest, public testing::WithParamInterface<LocaleCase> {};

TEST_P(LocaleEncoding, ChoosesTheEncodingOfInputAndOutput)
{
    const LocaleCase& c = GetParam();
    if (c.environment.empty()) GTEST_SKIP() << "no Windows-1251 locale could be made here";
    const std::string path = table(kTable);
    const bool utf8 = c.encoding == Expect::Utf8;

    std::vector<std::string> args = {"decrypt", "-t", path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    Result r = launch({.args = args, .input = kCipher, .environment = c.environment});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, utf8 ? "аб а\n" : "\xE0\xE1 \xE0\r\n");
    EXPECT_EQ(r.err, "");

    args[0] = "encrypt";
    r = launch({.args = args, .input = utf8 ? "аб а" : "\xE0\xE1 \xE0", .environment = c.environment});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kCipher + (utf8 ? "\n" : "\r\n"));
    EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Cli, LocaleEncoding, testing::ValuesIn(kLocaleCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string input;
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedInput : public CliTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedInput, EndsWithTheOffsetAndWritesNothing)
{
    const RefusedCase& c = GetParam();
    const std::string path = table(kTable);
    for (const std::string command : {"encrypt", "decrypt"}) {
        SCOPED_TRACE(command);
        const Result r = run({command, "-t", path}, c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Тайновязь: " + c.message + "\n");
    }
}

const RefusedCase kRefusedCases[] = {
    {"Windows1251Bytes", "\xE0\xE1 \xE0", "Недопустимая последовательность UTF-8 в позиции 0."},
    {"InvalidByteAfterTwoLetters", "аб\xFF", "Недопустимая последовательность UTF-8 в позиции 4."},
    {"LoneContinuationByte", "ab\x80", "Недопустимая последовательность UTF-8 в позиции 2."},
    {"Overlong", "a\xC0\xAF", "Недопустимая последовательность UTF-8 в позиции 1."},
    {"Surrogate", "\xED\xA0\x80", "Недопустимая последовательность UTF-8 в позиции 0."},
    {"TruncatedAtTheEnd", "аб а\xD0", "Недопустимая последовательность UTF-8 в позиции 7."},
    {"Emoji", "аб а аб\xF0\x9F\x98\x80",
     "Символ U+1F600 в позиции 12 нельзя записать в кодировке Windows-1251."},
    {"CjkCharacter", "а日б",
     "Символ U+65E5 в позиции 2 нельзя записать в кодировке Windows-1251."},
    {"LatinLetterWithAccent", "caf\xC3\xA9",
     "Символ U+00E9 в позиции 3 нельзя записать в кодировке Windows-1251."},
    {"OnTheSecondLine", "аб\r\n\xE2\x82\xBD",
     "Символ U+20BD в позиции 6 нельзя записать в кодировке Windows-1251."},
    // The offset counts the byte-order mark, which is no part of the text.
    {"InvalidByteAfterAMark", "\xEF\xBB\xBF" "аб\xFF", "Недопустимая последовательность UTF-8 в позиции 7."},
};

INSTANTIATE_TEST_SUITE_P(Cli, RefusedInput, testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Notepad starts its UTF-8 files with a byte-order mark: such input is
// UTF-8 in every locale, and the mark is no character of it; only
// `-e windows-1251` takes its bytes as they are.
struct MarkCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> args;  // before "-t TABLE"
    std::string input;
    std::string out;
    std::string err;
    int status;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }

class MarkedInput : public CliTest, public testing::WithParamInterface<MarkCase> {};

TEST_P(MarkedInput, IsUtf8WithoutItsMark)
{
    const MarkCase& c = GetParam();
    if (c.environment.empty()) GTEST_SKIP() << "no Windows-1251 locale could be made here";
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-t", table(kTable)});
    const Result r = launch({.args = args, .input = c.input, .environment = c.environment});
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
}

const std::string kMark = "\xEF\xBB\xBF";
const std::map<std::string, std::string> kUtf8Locale{{"LC_ALL", "C.UTF-8"}};
const std::map<std::string, std::string> kCLocale{{"LC_ALL", "C"}};

const MarkCase kMarkCases[] = {
    {"Utf8Locale", kUtf8Locale, {"encrypt"}, kMark + "аб а", kCipher + "\n", "", 0},
    {"Utf8Chosen", kCLocale, {"encrypt", "-e", "utf-8"}, kMark + "аб а", kCipher + "\n", "", 0},
    // Read as UTF-8, written in the locale's encoding; no hint.
    {"CLocale", kCLocale, {"encrypt"}, kMark + "аб а", kCipher + "\r\n", "", 0},
    {"Cp1251Locale", kCp1251, {"encrypt"}, kMark + "аб а", kCipher + "\r\n", "", 0},
    {"Cp1251LocaleDecrypt", kCp1251, {"decrypt"}, kMark + kCipher, "\xE0\xE1 \xE0\r\n", "", 0},
    {"MarkAlone", kUtf8Locale, {"encrypt"}, kMark, "", "", 0},
    // Places in a warning are the input's: a column counts characters, an
    // offset bytes, the mark's three included.
    {"EncryptWarningColumn", kUtf8Locale, {"encrypt"}, kMark + "xа", "PAP\n",
     leftOut("строка 1, позиция 1: «x», U+0078"), 3},
    {"DecryptWarningOffset", kUtf8Locale, {"decrypt"}, kMark + "PAP,ZZ", "а\n",
     leftOut("смещение 7: «ZZ»"), 3},
    // Chosen, Windows-1251 takes the mark's bytes as the letters «п»ї».
    {"Windows1251Chosen", kUtf8Locale, {"encrypt", "-e", "windows-1251"}, kMark + "\xE0", "PAP\r\n",
     leftOut("строка 1, позиция 1: «п», U+043F") + leftOut("строка 1, позиция 2: «»», U+00BB") +
         leftOut("строка 1, позиция 3: «ї», U+0457"),
     3},
};

INSTANTIATE_TEST_SUITE_P(Cli, MarkedInput, testing::ValuesIn(kMarkCases),
                         [](const auto& info) { return std::string(info.param.name); });

class InputBytes : public CliTest {};

TEST_F(InputBytes, AfterTheZeroByteNothingIsReadAndWindows1251TakesEveryByte)
{
    const std::string path = table(kTable);
    // What follows the zero byte is not the text's, so it is not tested.
    Result r = run({"encrypt", "-t", path}, "аб а\0\xFF"s);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kCipher + "\n");

    // In Windows-1251 every byte is a character; "я" is not in the table.
    r = run({"encrypt", "-t", path, "-e", "windows-1251"}, "\xE0\xFF\xE1");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "PAP,QA\r\n");
    EXPECT_EQ(r.err, leftOut("строка 1, позиция 2: «я», U+044F"));
}

struct HintCase {
    const char* name;
    std::map<std::string, std::string> environment;
    std::vector<std::string> options;
    std::string input;
    bool hinted;
};

void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class Utf8Hint : public CliTest, public testing::WithParamInterface<HintCase> {};

// Cron runs commands in the C locale: UTF-8 input is read as Windows-1251
// there, as before, but a line says so.
TEST_P(Utf8Hint, IsShownOnlyForUtf8ReadAsWindows1251ForWantOfALocale)
{
    const HintCase& c = GetParam();
    if (c.environment.empty()) GTEST_SKIP() << "no Windows-1251 locale could be made here";
    const std::string hint =
        "taynovyaz-cli: ввод похож на UTF-8, но локаль не называет кодировку, и он прочитан как "
        "Windows-1251; для UTF-8 укажите -e utf-8.\n";
    const std::string path = table(kTable);
    for (const std::string command : {"encrypt", "decrypt"}) {
        SCOPED_TRACE(command);
        std::vector<std::string> args = {command, "-t", path};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = launch({.args = args, .input = c.input, .environment = c.environment});
        EXPECT_EQ(r.err.rfind(hint, 0) == 0, c.hinted) << r.err;
        if (!c.hinted) continue;
        // Otherwise the command runs as it runs with Windows-1251 chosen.
        args.insert(args.end(), {"-e", "windows-1251"});
        const Result chosen = launch({.args = args, .input = c.input, .environment = c.environment});
        EXPECT_EQ(r.status, chosen.status);
        EXPECT_EQ(r.out, chosen.out);
        EXPECT_EQ(r.err, hint + chosen.err);
    }
}

const HintCase kHintCases[] = {
    {"NoLocaleAtAll", {{"LC_ALL", ""}}, {}, "аб а", true},
    {"TheCLocale", {{"LC_ALL", "C"}}, {}, "PAP,QA;PAP ё", true},
    {"AsciiInput", {{"LC_ALL", "C"}}, {}, "ab a", false},
    {"Windows1251Input", {{"LC_ALL", "C"}}, {}, "\xE0\xE1 \xE0", false},
    {"Utf8ThatGoesWrongLater", {{"LC_ALL", "C"}}, {}, "аб\xFF", false},
    {"Windows1251Chosen", {{"LC_ALL", "C"}}, {"-e", "windows-1251"}, "аб а", false},
    {"Utf8Locale", {{"LC_ALL", "C.UTF-8"}}, {}, "аб а", false},
    {"Cp1251Locale", kCp1251, {}, "аб а", false},
};

INSTANTIATE_TEST_SUITE_P(Cli, Utf8Hint, testing::ValuesIn(kHintCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The messages' encoding follows the locale alone, whatever -e says.
TEST_F(InputBytes, MessagesAreInTheLocalesEncoding)
{
    const std::string path = table(kTable);
    const std::string warningUtf8 = leftOut("строка 1, позиция 1: «x», U+0078");
    const std::string warningCp1251 =
        "\xCE\xF8\xE8\xE1\xEA\xE0 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE8\xFF "
        "\xF1\xE8\xEC\xE2\xEE\xEB\xE0: \xD1\xE8\xEC\xE2\xEE\xEB \xED\xE5 "
        "\xEE\xE1\xED\xE0\xF0\xF3\xE6\xE5\xED \xE2 \xF2\xE0\xE1\xEB\xE8\xF6\xE5! "
        "(\xF1\xF2\xF0\xEE\xEA\xE0 1, \xEF\xEE\xE7\xE8\xF6\xE8\xFF 1: \xABx\xBB, U+0078)\n";
    struct Row {
        const char* name;
        std::map<std::string, std::string> environment;
        std::vector<std::string> options;
        std::string warning;
    };
    const Row rows[] = {
        {"C.UTF-8", {{"LC_ALL", "C.UTF-8"}}, {}, warningUtf8},
        {"C.UTF-8 -e windows-1251", {{"LC_ALL", "C.UTF-8"}}, {"-e", "windows-1251"}, warningUtf8},
        {"C", {{"LC_ALL", "C"}}, {}, warningUtf8},
        {"ru_RU.CP1251", kCp1251, {}, warningCp1251},
        {"ru_RU.CP1251 --utf8", kCp1251, {"--utf8"}, warningCp1251},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.environment.empty()) continue;  // no Windows-1251 locale here
        std::vector<std::string> args = {"encrypt", "-t", path};
        args.insert(args.end(), row.options.begin(), row.options.end());
        const Result r = launch({.args = args, .input = "x", .environment = row.environment});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, row.warning);
    }
    if (kCp1251.empty()) GTEST_SKIP() << "no Windows-1251 locale could be made here";

    // A usage error, and the help, in a Windows-1251 terminal.
    Result r = launch({.args = {"scramble"}, .environment = kCp1251});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "taynovyaz-cli: \xED\xE5\xE8\xE7\xE2\xE5\xF1\xF2\xED\xE0\xFF "
              "\xEA\xEE\xEC\xE0\xED\xE4\xE0 \xABscramble\xBB\n"
              "\xCF\xEE\xEF\xF0\xEE\xE1\xF3\xE9\xF2\xE5 \xABtaynovyaz-cli --help\xBB.\n");
    r = launch({.args = {"--help"}, .environment = kCp1251});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("\xC8\xF1\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xED\xE8\xE5: taynovyaz-cli", 0),
              0u);  // "Использование: taynovyaz-cli"
}

// A locale that is not installed is known by its name alone: that of LC_ALL,
// else LC_CTYPE, else LANG, as the C library would take it.
TEST_F(InputBytes, AMissingLocalesCodesetComesFromLcAllThenLcCtypeThenLang)
{
    const std::string path = table(kTable);
    const std::string cp1251 = "xx_XX.CP1251";
    const std::string utf8 = "xx_XX.UTF-8";
    struct Row {
        std::string lcAll, lcCtype, lang;
        bool inCp1251;
    };
    const Row rows[] = {
        {cp1251, utf8, utf8, true},
        {utf8, cp1251, cp1251, false},
        {"", cp1251, utf8, true},
        {"", utf8, cp1251, false},
        {"", "", cp1251, true},
        {"", "", utf8, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("LC_ALL=" + row.lcAll + " LC_CTYPE=" + row.lcCtype + " LANG=" + row.lang);
        const Result r = launch(
            {.args = {"encrypt", "-t", path},
             .input = "x",
             .environment = {{"LC_ALL", row.lcAll}, {"LC_CTYPE", row.lcCtype}, {"LANG", row.lang}}});
        EXPECT_EQ(r.status, 3);  // "x" is left out
        // "Ошибка" in Windows-1251 or in UTF-8.
        EXPECT_EQ(r.err.rfind(row.inCp1251 ? "\xCE\xF8\xE8\xE1\xEA\xE0 " : "Ошибка ", 0), 0u) << r.err;
    }
}

// A locale that fails as a whole (here for want of its LC_MESSAGES) still
// gives its codeset through LC_CTYPE alone, also where LC_CTYPE's name
// holds none.
TEST_F(InputBytes, ACodesetOfLcCtypeAloneCountsWhenTheWholeLocaleFails)
{
#ifndef TAYNOVYAZ_TEST_LOCPATH
    GTEST_SKIP() << "no Windows-1251 locale could be made here";
#else
    const std::string path = table(kTable);
    const auto locales = folder_ / "locales";
    std::filesystem::create_directories(locales);
    std::filesystem::copy(std::filesystem::path(TAYNOVYAZ_TEST_LOCPATH) / "ru_RU.CP1251", locales / "ru_TEST",
                          std::filesystem::copy_options::recursive);
    const Result r = launch({.args = {"encrypt", "-t", path},
                             .input = "x",
                             .environment = {{"LOCPATH", locales.string()},
                                             {"LC_ALL", ""},
                                             {"LC_CTYPE", "ru_TEST"},
                                             {"LC_MESSAGES", "xx_XX.UTF-8"}}});
    EXPECT_EQ(r.status, 3);
    // "Ошибка" in Windows-1251.
    EXPECT_EQ(r.err.rfind("\xCE\xF8\xE8\xE1\xEA\xE0 ", 0), 0u) << r.err;
#endif
}

// Texts of the same characters, once as UTF-8 and once as Windows-1251: the
// two give the same results, warnings and exit statuses.
class BothEncodings : public CliTest {
protected:
    // The Windows-1251 text as UTF-8 input, its breaks as they are.
    static std::string asUtf8(const std::string& cp1251)
    {
        return test_support::Iconv("UTF-8", "CP1251").convert(cp1251).value();
    }
    // Windows-1251 output as UTF-8 output: LF for CR LF.
    static std::string asUtf8Output(const std::string& cp1251)
    {
        std::string lf;
        for (std::size_t i = 0; i < cp1251.size(); ++i)
            if (!(cp1251[i] == '\r' && i + 1 < cp1251.size() && cp1251[i + 1] == '\n')) lf += cp1251[i];
        return asUtf8(lf);
    }

    // Runs the command on the text in both encodings and compares; gives
    // the Windows-1251 run. Decrypt's offsets count input bytes, which
    // differ once a letter has gone before, so its warnings are compared
    // by count where asked.
    Result runBoth(const std::string& command, const std::string& path, const std::string& cp1251,
                   bool sameWarnings = true)
    {
        const Result cp = run({command, "-t", path, "-e", "windows-1251"}, cp1251);
        const Result u8 = run({command, "-t", path, "-e", "utf-8"}, asUtf8(cp1251));
        EXPECT_EQ(u8.status, cp.status);
        EXPECT_EQ(u8.out.size(), asUtf8Output(cp.out).size());
        EXPECT_TRUE(u8.out == asUtf8Output(cp.out));
        if (sameWarnings) EXPECT_EQ(u8.err, cp.err);
        else EXPECT_EQ(std::count(u8.err.begin(), u8.err.end(), '\n'), std::count(cp.err.begin(), cp.err.end(), '\n'));
        return cp;
    }
};

// Russian letters and signs of Windows-1251 (0x98 aside, which iconv lacks),
// some Latin letters and punctuation.
std::string russianAlphabet()
{
    std::string letters = "abcXYZ,.!?-:;";
    for (int b = 0x80; b < 0x100; ++b)
        if (b != 0x98) letters += static_cast<char>(b);
    return letters;
}

std::string numbersLine(std::size_t count)
{
    std::string line;
    for (std::size_t i = 0; i < count; ++i) line += std::to_string(i * 7 + 3) + "`";
    return line;
}

// Words of the alphabet's letters between every kind of break, long enough
// to be written in several parts and slices.
std::string prose(const std::string& letters, std::size_t size)
{
    test_support::SeededRandom random(19);
    const char* const breaks[] = {" ", " ", " ", "\r\n", "\n", "\r", "  ", " \r\n\r\n"};
    std::string text;
    while (text.size() < size) {
        for (std::uint32_t n = 1 + random.below(9); n > 0; --n)
            text += letters[random.below(static_cast<std::uint32_t>(letters.size()))];
        text += breaks[random.below(8)];
    }
    return text;
}

TEST_F(BothEncodings, GiveTheSameResultsOnTheSameTexts)
{
    const std::string letters = russianAlphabet();
    // One table packs with Latin letters, one with Russian ones, whose
    // cipher text is no longer ASCII.
    std::string russianSymbols;
    for (int b = 0xC0; b < 0xC0 + 30; ++b) russianSymbols += static_cast<char>(b);
    const std::string latin = table(tableFile(letters, numbersLine(letters.size())), "latin.dat");
    const std::string cyrillic =
        table(tableFile(letters, numbersLine(letters.size()), russianSymbols), "cyrillic.dat");

    const std::string texts[] = {
        "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\r\n\xA8\xB8 \x88\xB9\r\n",
        // Left out: Latin letters the table lacks, a tab, a control byte.
        "\xE0q\xE1\tw\r\n\x01\xE2 Q\n\xE3\re",
        "\r\n\r\n  \xE0\xE1\xE2",
        prose(letters, 3u << 20),
    };
    for (const std::string& path : {latin, cyrillic}) {
        SCOPED_TRACE(path);
        for (const std::string& text : texts) {
            SCOPED_TRACE(text.substr(0, 20));
            const Result encrypted = runBoth("encrypt", path, text);
            ASSERT_NE(encrypted.out, "");
            // The cipher text with pieces the table lacks, as a file may
            // hold it: symbols of no number, stray letters and line breaks.
            // Offsets count input bytes: the same where only ASCII precedes.
            const bool ascii = path == latin;
            const std::string stray = ascii ? ",q7;x\r\nyz," : ",\xFE\xFA;x\r\nyz,";
            runBoth("decrypt", path, encrypted.out + stray + encrypted.out, ascii);
        }
    }
}

}  // namespace
}  // namespace cli_test
