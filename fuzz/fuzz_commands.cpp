// ReadCipherTable, then Encrypt and Decrypt, on arbitrary table bytes and an
// arbitrary memo text. Neither may crash, hang or leak, and none may let
// anything but the error report's text::Error escape. When the table is one
// the generator could have made, the text must also come back from the
// round trip as the reference below says.
//
// EncryptStream and DecryptStream, handed the memo text in pieces of a size
// the input says, must show and give what Encrypt and Decrypt show and give
// on it whole.
//
// A TableTrial handed the memo text in three pieces, cut where the input
// says, must tell what Decrypt tells of it whole: its warnings, whether an
// error ends it, and how the text it gives begins.
//
// Arbitrary table bytes seldom stay such a table under mutation, so each
// input also makes one: the table bytes are taken as the characters typed
// into the generator, which draws the packing letters and the numbers.
//
// Input: the table file's bytes (up to the first backslash that another
// character follows, see FuzzedDataProvider), then the memo text.

#include "cipher/cipher_table.h"
#include "cipher/commands.h"
#include "cipher/table_trial.h"
#include "cipher/testing/memo_in_pieces.h"
#include "fuzz/scratch.h"
#include "platform/text/errors.h"
#include "platform/text/testing/seeded_random.h"
#include "table_tools/table_drawing.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

bool isPlainDecimalBelowBreak(const std::string& s)
{
    if (s.empty() || s.size() > 4 || (s.size() > 1 && s[0] == '0')) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return std::stoi(s) <= 9998;
}

std::uint64_t fingerprint(std::string_view bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    return hash;
}

// The file the generator writes for these typed characters: each character
// of code above 32 once, 30 distinct letters of B..Z and b..z, and a
// distinct number of 0..9998 for every character.
std::string generatedTableFile(std::string_view typed, std::uint64_t seed)
{
    std::string characters;
    for (const char c : typed)
        if (static_cast<unsigned char>(c) > 32 && characters.find(c) == std::string::npos)
            characters += c;
    // Seeded from the input, so that a crash replays.
    test_support::SeededRandom random(seed);
    const tables::DrawnTable drawn = tables::drawTable(characters.size(), random);
    return cipher::CipherTableFile(characters, drawn.numbersLine, drawn.packingLetters);
}

bool isDrawnLetter(char c) { return (c >= 'B' && c <= 'Z') || (c >= 'b' && c <= 'z'); }

// A table of the generator's making: 30 distinct letters of B..Z and b..z,
// distinct characters, and for each a distinct number of 0..9998 in plain
// decimal. Characters of codes 0 to 32, which the trimming of word texts may
// drop, are left to the crash checks.
bool isGeneratorStyle(const cipher::CipherTable& table)
{
    if (table.PackingSymbols.size() != 30) return false;
    if (std::set<char>(table.PackingSymbols.begin(), table.PackingSymbols.end()).size() != 30) return false;
    for (const char c : table.PackingSymbols)
        if (!isDrawnLetter(c)) return false;
    if (table.Numbers.size() != table.Characters.size()) return false;
    if (std::set<char>(table.Characters.begin(), table.Characters.end()).size() != table.Characters.size())
        return false;
    for (const char c : table.Characters)
        if (static_cast<unsigned char>(c) <= 32) return false;
    if (std::set<std::string>(table.Numbers.begin(), table.Numbers.end()).size() != table.Numbers.size())
        return false;
    for (const auto& number : table.Numbers)
        if (!isPlainDecimalBelowBreak(number)) return false;
    return true;
}

struct Expected {
    std::string plain;       // the memo text Decrypt leaves, or empty when it stops silently
    std::size_t warnings;    // shown by Encrypt
};

// The round trip as the commands describe it, worked out on its own: the
// memo's lines (CR LF, lone CR or lone LF end one; a final break makes no
// empty line), the first trimmed of codes 0 to 32; each table character
// stands for itself, each space and each line end for a break, anything else
// is dropped with a warning. Words are the characters between breaks. The
// plain text is the words joined by single spaces; a stream that begins with
// a break gives an empty first word, which decodes to the character numbered
// "0" if the table has one (and to a warning otherwise).
Expected referenceRoundTrip(const std::string& text, const cipher::CipherTable& table)
{
    std::array<bool, 256> inTable{};
    for (const char c : table.Characters) inTable[static_cast<unsigned char>(c)] = true;

    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    if (!lines.empty()) {
        std::string& first = lines.front();
        const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
        while (!first.empty() && isBlank(first.back())) first.pop_back();
        std::size_t lead = 0;
        while (lead < first.size() && isBlank(first[lead])) ++lead;
        first.erase(0, lead);
    }

    Expected expected{"", 0};
    // A blank text ends the command before anything is looked up.
    bool blank = true;
    for (const char c : text) blank = blank && static_cast<unsigned char>(c) <= 32;
    if (blank) return expected;

    std::vector<std::string> words(1);
    bool startsWithBreak = false;
    bool any = false;
    const auto addBreak = [&] {
        if (!any && words.size() == 1 && words.back().empty()) startsWithBreak = true;
        if (!words.back().empty()) words.emplace_back();
    };
    for (const auto& l : lines) {
        for (const char c : l) {
            if (inTable[static_cast<unsigned char>(c)]) {
                words.back() += c;
                any = true;
            } else if (c == ' ') {
                addBreak();
            } else {
                ++expected.warnings;
            }
        }
        addBreak();
    }
    if (!any) return expected;

    std::string plain;
    if (startsWithBreak) {
        for (std::size_t i = 0; i < table.Numbers.size(); ++i)
            if (table.Numbers[i] == "0") plain = std::string(1, table.Characters[i]);
    }
    for (const auto& w : words) {
        if (w.empty()) continue;
        if (!plain.empty()) plain += ' ';
        plain += w;
    }
    expected.plain = plain + "\r\n";
    return expected;
}

// What one run of a command showed, gave, and the error it ended with.
struct Run {
    std::vector<std::string> boxes;
    std::optional<std::string> result;
    std::optional<std::string> error;
    bool operator==(const Run&) const = default;
};

template <typename Command>
Run run(Command&& command)
{
    Run r;
    const cipher::MessageSink record = [&](const cipher::Message& m) {
        std::string box = m.caption + ": " + m.text;
        if (m.place) box += " @" + std::to_string(m.place->offset) + "+" + std::to_string(m.place->length);
        r.boxes.push_back(box);
    };
    try {
        r.result = command(record);
    } catch (const text::Error& error) {
        r.error = error.what();
    }
    return r;
}

std::string describe(const Run& r)
{
    std::string out = std::to_string(r.boxes.size()) + " boxes, ";
    out += r.result ? "\"" + fuzz::visible(*r.result) + "\"" : "nothing";
    if (r.error) out += ", error " + *r.error;
    return out;
}

// The commands on the text handed over in pieces of the given size show the
// same boxes at the same places and give the same text as on the whole.
void checkStreamed(const std::string& text, const std::filesystem::path& path, std::size_t piece)
{
    const auto streamed = [&](auto stream) {
        return [&, stream](const cipher::MessageSink& show) -> std::optional<std::string> {
            test_support::MemoInPieces memo(text);
            std::string written;
            if (!stream(memo, path, show, [&](std::string_view w) { written += w; }, piece)) return std::nullopt;
            return written;
        };
    };
    const auto same = [&](const std::string& command, const Run& whole, const Run& inPieces) {
        if (whole != inPieces)
            fuzz::ScratchFile::fail(command + "Stream differs from " + command,
                                    "text \"" + fuzz::visible(text) + "\" in pieces of " + std::to_string(piece) +
                                        "\n whole:     " + describe(whole) + "\n in pieces: " + describe(inPieces));
    };
    same("Encrypt", run([&](const cipher::MessageSink& show) { return cipher::Encrypt(text, path, show); }),
         run(streamed([](auto&&... a) { return cipher::EncryptStream(a...); })));
    same("Decrypt", run([&](const cipher::MessageSink& show) { return cipher::Decrypt(text, path, show); }),
         run(streamed([](auto&&... a) { return cipher::DecryptStream(a...); })));
}

[[noreturn]] void mismatch(const char* what, const std::string& text, const std::string& got,
                           const std::string& expected)
{
    fuzz::ScratchFile::fail(what, "text \"" + fuzz::visible(text) + "\"\n got      \"" +
                                      fuzz::visible(got) + "\"\n expected \"" +
                                      fuzz::visible(expected) + "\"");
}

void checkRoundTrip(const std::string& text, const cipher::CipherTable& table,
                    const std::filesystem::path& path)
{
    // Zero bytes stand for characters a memo cannot hold in Windows-1251 and
    // follow rules of their own; the crash checks cover them.
    if (text.find('\0') != std::string::npos) return;
    const Expected expected = referenceRoundTrip(text, table);

    std::size_t warnings = 0;
    const cipher::MessageSink countWarnings = [&](const cipher::Message& m) {
        if (m.icon != cipher::Icon::Warning) fuzz::ScratchFile::fail("Encrypt showed an error box", m.text);
        ++warnings;
    };
    const auto cipherText = cipher::Encrypt(text, path, countWarnings);
    if (warnings != expected.warnings)
        mismatch("Encrypt warned a different number of times", text,
                 std::to_string(warnings), std::to_string(expected.warnings));
    if (!cipherText) {
        if (!expected.plain.empty()) mismatch("Encrypt stopped early", text, "", expected.plain);
        return;
    }
    for (std::size_t i = 0; i + 2 < cipherText->size(); ++i) {
        const char c = (*cipherText)[i];
        if (c != ',' && c != ';' && table.PackingSymbols.find(c) == std::string::npos)
            mismatch("the cipher text holds a stray character", text, *cipherText, "");
    }

    const cipher::MessageSink ignore = [](const cipher::Message&) {};
    const auto plain = cipher::Decrypt(*cipherText, path, ignore);
    if (plain.value_or("") != expected.plain)
        mismatch("the round trip gave another text", text, plain.value_or(""), expected.plain);
}

void checkTableTrial(const std::string& text, const cipher::CipherTable& table,
                     const std::filesystem::path& path, std::uint64_t cuts)
{
    if (table.PackingSymbols.size() < 30 || cipher::NothingToDecrypt(text)) return;
    std::size_t warnings = 0;
    const cipher::MessageSink countWarnings = [&](const cipher::Message& m) {
        if (m.icon == cipher::Icon::Warning) ++warnings;
    };
    std::optional<std::string> plain;
    bool failed = false;
    try {
        plain = cipher::Decrypt(text, path, countWarnings);
    } catch (const text::Error&) {
        failed = true;
    }

    std::size_t first = static_cast<std::size_t>(cuts % (text.size() + 1));
    std::size_t second = static_cast<std::size_t>((cuts >> 32) % (text.size() + 1));
    if (second < first) std::swap(first, second);
    cipher::TableTrial trial(table);
    const std::string_view all = text;
    trial.add(all.substr(0, first));
    trial.add(all.substr(first, second - first));
    trial.add(all.substr(second));
    trial.finish();

    const std::string cut = "text \"" + fuzz::visible(text) + "\" cut at " + std::to_string(first) + " and " +
                            std::to_string(second);
    if (trial.failure().has_value() != failed) fuzz::ScratchFile::fail("the trial's error differs from Decrypt's", cut);
    if (failed) return;
    if (trial.leftOut() != warnings)
        fuzz::ScratchFile::fail("the trial left out another count than Decrypt",
                                cut + ": " + std::to_string(trial.leftOut()) + " against " + std::to_string(warnings));
    if (warnings != 0 || !plain) return;
    const std::string text40 = plain->substr(0, plain->size() - 2).substr(0, cipher::TableTrial::kBeginningLength);
    if (std::string(trial.beginning()) != text40)
        mismatch("the trial's beginning differs from Decrypt's text", text, std::string(trial.beginning()), text40);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::ScratchFile table("LORVE.dat");
    FuzzedDataProvider input(data, size);
    const std::string tableBytes = input.ConsumeRandomLengthString();
    const std::string text = input.ConsumeRemainingBytesAsString();
    table.write(tableBytes);

    std::optional<cipher::CipherTable> read;
    try {
        auto result = cipher::ReadCipherTable(table.path());
        if (auto* t = std::get_if<cipher::CipherTable>(&result)) read = std::move(*t);
    } catch (const text::Error&) {
    }

    // The same bytes read as a cipher text, as a user may paste anything.
    const cipher::MessageSink ignore = [](const cipher::Message&) {};
    try {
        (void)cipher::Decrypt(text, table.path(), ignore);
    } catch (const text::Error&) {
    }

    if (read && isGeneratorStyle(*read)) checkRoundTrip(text, *read, table.path());
    const std::uint64_t seed = fingerprint({reinterpret_cast<const char*>(data), size});
    if (read) checkTableTrial(text, *read, table.path(), seed);
    checkStreamed(text, table.path(), 1 + seed % 97);

    table.write(generatedTableFile(tableBytes, seed));
    auto generated = cipher::ReadCipherTable(table.path());
    const auto* made = std::get_if<cipher::CipherTable>(&generated);
    if (!made || !isGeneratorStyle(*made))
        fuzz::ScratchFile::fail("a generated table does not read back", fuzz::visible(tableBytes));
    checkStreamed(text, table.path(), 1 + seed % 97);
    checkRoundTrip(text, *made, table.path());
    // A cipher text of the generated table, so that the trial also meets
    // texts that it reads whole.
    const cipher::MessageSink ignoreBoxes = [](const cipher::Message&) {};
    if (const auto cipherText = cipher::Encrypt(text, table.path(), ignoreBoxes))
        checkTableTrial(*cipherText, *made, table.path(), seed);
    return 0;
}
