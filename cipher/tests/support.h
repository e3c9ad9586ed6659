#pragma once
// Tables written as bytes and the two commands run on them, for the tests.

#include "cipher/commands.h"
#include "cipher/internal/decoder.h"
#include "cipher/internal/packing.h"
#include "platform/text/errors.h"
#include "cipher/testing/memo_in_pieces.h"
#include "cipher/testing/table_files.h"
#include "platform/text/testing/temp_folder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace cipher_test {

using test_support::kSymbols;
using test_support::tableFile;

// The symbols at the given positions, counted from 1.
inline std::string s(std::initializer_list<int> positions)
{
    std::string symbols;
    for (int p : positions) symbols += kSymbols.at(static_cast<std::size_t>(p - 1));
    return symbols;
}

// The worked example's table, "ab" with 5 (101) and 6 (110), and the packed
// numbers of a and b, and of "ab a".
inline constexpr std::string_view kExampleCharacters = "ab";
inline constexpr std::string_view kExampleNumbers = "5`6`";
inline const std::string a5 = s({16, 1, 16});
inline const std::string b6 = s({17, 1});
inline const std::string abSpaceA = a5 + "," + b6 + ";" + a5;

using Boxes = std::vector<std::string>;


// A box as the tests record it: "error | caption | text".
inline std::string recorded(std::string_view icon, const test_support::BoxText& box)
{
    return std::string(icon) + " | " + box.caption + " | " + box.text;
}
inline const std::string kWarning = recorded("warning", test_support::kSymbolNotFound);
inline const std::string kTableNotFound = recorded("error", test_support::kTableNotFound);
inline const std::string kTooFewSymbols = recorded("error", test_support::kTooFewSymbols);
inline std::string unpackable(std::string_view number)
{
    return recorded("error", test_support::unpackableNumber(number));
}

// What a command did: the new memo text (nothing when it ended early), the
// boxes in order, and the error report's message if one ended it.
struct Outcome {
    std::optional<std::string> memo;
    std::vector<std::string> boxes;
    std::string error;
    // For each warning, its offset in the memo text and the bytes it names.
    std::vector<std::pair<std::size_t, std::string>> leftOut;
};

// Each test gets its own folder for its table file.
class CommandTest : public testing::Test {
protected:
    void writeTable(std::string_view characters, std::string_view numbersLine,
                    std::string_view symbols = kSymbols)
    {
        writeTableBytes(tableFile(characters, numbersLine, symbols));
    }
    void writeTableBytes(std::string_view bytes) { folder_.write("LORVE.dat", bytes); }

    // Each command runs on the whole text, and again on the text handed over
    // a piece at a time; the second must show the same boxes and give the
    // same text.
    Outcome encrypt(std::string_view memo) { return runBothWays(cipher::Encrypt, cipher::EncryptStream, memo); }
    Outcome decrypt(std::string_view memo) { return decrypt(memo, text::kProgramPath); }
    // Along the path given, where the program takes its own.
    Outcome decrypt(std::string_view memo, text::CodePath path)
    {
        return runBothWays(
            [path](std::string_view m, const std::filesystem::path& t, const cipher::MessageSink& s) {
                return cipher::Decrypt(m, t, s, path);
            },
            [path](cipher::MemoSource& m, const std::filesystem::path& t, const cipher::MessageSink& s,
                   const cipher::TextSink& w, std::size_t piece) { return cipher::DecryptStream(m, t, s, w, piece, path); },
            memo);
    }

    // Decrypt handed the text in pieces of `piece` bytes, its parts read in
    // slices on threads as given.
    Outcome decryptInSlices(std::string_view memo, text::CodePath path, cipher::DecoderThreads threads,
                            std::size_t piece)
    {
        return run(
            [&](std::string_view m, const std::filesystem::path& t, const cipher::MessageSink& show)
                -> std::optional<std::string> {
                test_support::MemoInPieces source(m);
                std::string written;
                if (!cipher::DecryptStream(source, t, show, [&](std::string_view w) { written += w; }, piece, path,
                                           threads))
                    return std::nullopt;
                return written;
            },
            memo);
    }

    std::filesystem::path tablePath() const { return folder_ / "LORVE.dat"; }

private:
    template <typename Command, typename Stream>
    Outcome runBothWays(Command command, Stream stream, std::string_view memo)
    {
        const Outcome whole = run(command, memo);
        // Short pieces on short texts, where every boundary can be met.
        const std::vector<std::size_t> pieces =
            memo.size() <= 4096 ? std::vector<std::size_t>{1, 2, 7, 100} : std::vector<std::size_t>{65536};
        for (const std::size_t piece : pieces) {
            std::string written;
            const Outcome streamed = run(
                [&](std::string_view m, const std::filesystem::path& t, const cipher::MessageSink& show)
                    -> std::optional<std::string> {
                    test_support::MemoInPieces source(m);
                    const bool done = stream(source, t, show, [&](std::string_view w) { written += w; }, piece);
                    if (!done) return std::nullopt;
                    return written;
                },
                memo);
            EXPECT_EQ(streamed.memo, whole.memo) << "in pieces of " << piece;
            EXPECT_EQ(streamed.boxes, whole.boxes) << "in pieces of " << piece;
            EXPECT_EQ(streamed.error, whole.error) << "in pieces of " << piece;
            EXPECT_EQ(streamed.leftOut, whole.leftOut) << "in pieces of " << piece;
            // A text that ends early within one piece writes nothing.
            if (!whole.memo && memo.size() <= piece) {
                EXPECT_EQ(written, "") << "in pieces of " << piece;
            }
        }
        return whole;
    }

    template <typename Command>
    Outcome run(Command command, std::string_view memo)
    {
        Outcome outcome;
        const cipher::MessageSink show = [&](const cipher::Message& m) {
            outcome.boxes.push_back(std::string(m.icon == cipher::Icon::Error ? "error" : "warning") +
                                    " | " + m.caption + " | " + m.text);
            if (m.place)
                outcome.leftOut.emplace_back(m.place->offset,
                                             std::string(memo.substr(m.place->offset, m.place->length)));
        };
        try {
            outcome.memo = command(memo, tablePath(), show);
        } catch (const text::Error& error) {
            outcome.error = error.what();
        }
        return outcome;
    }

    test_support::TempFolder folder_;
};

}  // namespace cipher_test
