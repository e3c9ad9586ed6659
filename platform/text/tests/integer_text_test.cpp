/*
 * Checks parseInteger from two tables, one of texts with the value they must give and one of texts
 * that must give nothing. Together they fix the accepted form: leading spaces, at most one sign,
 * then decimal digits or a hexadecimal prefix with one to eight digits, and nothing after.
 */
#include "platform/text/integer_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

struct ValidCase {
    // Becomes part of the test's name, so it must be unique in its table and made of letters,
    // digits and underscores.
    const char* name;
    std::string text;
    std::int32_t value;
};

class IntegerTextValid : public testing::TestWithParam<ValidCase> {};

TEST_P(IntegerTextValid, ReadsTheValue)
{
    EXPECT_EQ(text::parseInteger(GetParam().text), std::optional<std::int32_t>(GetParam().value));
}

// Decimal numbers must fit the signed 32-bit range, and leading zeros do not count against them.
// Hexadecimal digits instead fill the 32 bits as they stand, so $FFFFFFFF is -1 and $80000000 the
// smallest value. A minus negates the result, as -$10 gives -16. $270F is 2*4096 + 7*256 + 15 =
// 9999.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerTextValid,
    testing::Values(ValidCase{"Zero", "0", 0},
                    ValidCase{"MinusZero", "-0", 0},
                    ValidCase{"Decimal", "9998", 9998},
                    ValidCase{"LeadingZeros", "000012", 12},
                    ValidCase{"LeadingSpaces", "   12", 12},
                    ValidCase{"Plus", "+7", 7},
                    ValidCase{"Minus", "-7", -7},
                    ValidCase{"SpacesThenSign", "  -7", -7},
                    ValidCase{"Largest", "2147483647", 2147483647},
                    ValidCase{"Smallest", "-2147483648", INT32_MIN},
                    ValidCase{"ManyZerosBeforeLargest", "0000000002147483647", 2147483647},
                    ValidCase{"Dollar", "$FF", 255},
                    ValidCase{"SmallX", "x1f", 31},
                    ValidCase{"CapitalX", "X1F", 31},
                    ValidCase{"ZeroSmallX", "0x10", 16},
                    ValidCase{"ZeroCapitalX", "0X10", 16},
                    ValidCase{"MixedCaseHexDigits", "$aBcD", 0xABCD},
                    ValidCase{"NegativeHex", "-$10", -16},
                    ValidCase{"PlusHex", "+0x10", 16},
                    ValidCase{"EightHexDigits", "$7FFFFFFF", 2147483647},
                    ValidCase{"EightHexDigitsSignBit", "$FFFFFFFF", -1},
                    ValidCase{"HexSmallest", "$80000000", INT32_MIN},
                    ValidCase{"HexLeadingZeros", "$0000000F", 15},
                    ValidCase{"BreakNumberInHex", "$270F", 9999}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
    const char* name;
    std::string text;
};

class IntegerTextInvalid : public testing::TestWithParam<InvalidCase> {};

TEST_P(IntegerTextInvalid, IsRefused)
{
    // nullopt keeps a refusal apart from a valid 0.
    EXPECT_EQ(text::parseInteger(GetParam().text), std::nullopt);
}

// The limits are tested one step outside, with 2147483648 and -2147483649. The 20-digit number
// exceeds even 64 bits, so overflow has to be noticed while digits are still being added. Nine
// hexadecimal digits are refused by count, not value: $00000000F would be just 15. A tab is not
// taken for a space, and spaces are accepted only in front.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerTextInvalid,
    testing::Values(InvalidCase{"Empty", ""},
                    InvalidCase{"Spaces", "   "},
                    InvalidCase{"SignAlone", "-"},
                    InvalidCase{"TwoSigns", "+-1"},
                    InvalidCase{"DoubleMinus", "--1"},
                    InvalidCase{"SpaceAfterSign", "- 1"},
                    InvalidCase{"TrailingSpace", "12 "},
                    InvalidCase{"TrailingLetter", "12a"},
                    InvalidCase{"InnerSpace", "1 2"},
                    InvalidCase{"LeadingTab", "\t12"},
                    InvalidCase{"AboveLargest", "2147483648"},
                    InvalidCase{"BelowSmallest", "-2147483649"},
                    InvalidCase{"FarAboveLargest", "99999999999999999999"},
                    InvalidCase{"DecimalPoint", "1.5"},
                    InvalidCase{"DollarAlone", "$"},
                    InvalidCase{"ZeroXAlone", "0x"},
                    InvalidCase{"NineHexDigits", "$123456789"},
                    InvalidCase{"NineHexDigitsLeadingZero", "$00000000F"},
                    InvalidCase{"HexTrailingLetter", "$FG"},
                    InvalidCase{"HexTrailingSpace", "$F "},
                    InvalidCase{"SignAfterPrefix", "$-1"},
                    InvalidCase{"HexWithoutPrefix", "FF"},
                    InvalidCase{"Backquote", "5`"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
