#include "cipher/table_trial.h"

#include "cipher/internal/cipher_text.h"
#include "cipher/internal/decoder.h"
#include "platform/text/errors.h"

#include <utility>

namespace cipher {

bool NothingToDecrypt(std::string_view cipherText)
{
    return trimMemo(cipherText).empty();
}

TableTrial::TableTrial(CipherTable table)
    : table_(std::move(table))
{
    const DigitsOfBytes digits = digitsOfSymbols(table_.PackingSymbols);
    for (std::size_t byte = 0; byte < digits.size(); ++byte) isSymbol_[byte] = digits[byte].count != 0;
}

namespace {

// A text whose first kBeginningLength characters take longer is odd (all
// blank characters); its beginning is what this much gives.
constexpr std::size_t kLongestStart = 64u << 10;

constexpr char kSeparatorBytes[] = {kNumberSeparator, kWordSeparator};
constexpr std::string_view kSeparators(kSeparatorBytes, 2);

std::size_t lastSeparator(std::string_view text) { return text.find_last_of(kSeparators); }

}  // namespace

void TableTrial::add(std::string_view piece)
{
    if (failure_) return;
    const std::size_t last = lastSeparator(piece);
    if (last == std::string_view::npos) {
        keepSymbolsOf(piece);
    } else {
        // The pending symbols begin the first packed number of the piece;
        // the packed numbers after it are decoded where they lie.
        const std::size_t first = piece.find_first_of(kSeparators);
        pending_.append(piece.substr(0, first));
        decode(pending_);
        pending_.clear();
        if (last > first) decode(piece.substr(first + 1, last - first - 1));
        keepSymbolsOf(piece.substr(last + 1));
    }
    keepBeginningOf(piece);
}

void TableTrial::finish()
{
    if (!failure_) decode(pending_);
    pending_.clear();
    if (keepingStart_) takeBeginning(true);
}

std::string_view TableTrial::beginning() const
{
    return std::string_view(beginning_).substr(0, kBeginningLength);
}

void TableTrial::decode(std::string_view packedNumbers)
{
    // Decrypt stops at its first error: nothing after it is left out.
    if (failure_) return;
    const MessageSink count = [this](const Message& message) {
        if (message.icon == Icon::Warning) ++leftOut_;
    };
    try {
        DecodeCipherText(table_, count, packedNumbers);
    } catch (const text::Error& error) {
        failure_ = text::errorReportText(text::messageOf(error));
    }
}

void TableTrial::keepSymbolsOf(std::string_view bytes)
{
    // A byte that is no packing symbol adds no digit to a packed number.
    for (const char c : bytes)
        if (isSymbol_[static_cast<unsigned char>(c)]) pending_ += c;
    // Every symbol adds a digit at least: the decoder refuses the number.
    if (pending_.size() > kMaxBinaryDigits) {
        decode(pending_);
        pending_.clear();
    }
}

void TableTrial::keepBeginningOf(std::string_view piece)
{
    if (!keepingStart_) return;
    if (failure_ || leftOut_ != 0) {
        keepingStart_ = false;
        start_ = std::string();
        return;
    }
    start_.append(piece.substr(0, kLongestStart - start_.size()));
    if (start_.size() >= std::min(nextTry_, kLongestStart)) {
        nextTry_ *= 2;
        takeBeginning(false);
    }
}

void TableTrial::takeBeginning(bool whole)
{
    const std::size_t last = lastSeparator(start_);
    if (!whole && last == std::string::npos) return;
    const std::string_view start = whole ? std::string_view(start_) : std::string_view(start_).substr(0, last);
    std::string plain;
    try {
        plain = DecodeCipherText(table_, [](const Message&) {}, start);
    } catch (const text::Error&) {
        // The count of the same text has failed too.
        return;
    }
    if (!whole && plain.size() <= kBeginningLength && start_.size() < kLongestStart) return;
    beginning_ = plain.substr(0, kBeginningLength + 1);
    keepingStart_ = false;
    start_ = std::string();
}

}  // namespace cipher
