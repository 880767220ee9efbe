/*
 * Pins down how the text of a config entry is read as a boolean, an integer, a double, a list or
 * plain text. The tests are tables of texts with the value or the exception each must give, and
 * need no services or world. Malformed text gives a FormatException, and a well-formed number out
 * of range an OverflowException. An entry with no value at all is read as false, zero or empty
 * text without an exception.
 */
#include "sdk/services/remote_config_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdk/services/config_errors.h"

namespace {

using Vexlor::Scripts::FormatException;
using Vexlor::Scripts::OverflowException;
using Vexlor::Scripts::RemoteConfigRequest;

// Takes an optional so that a test can tell an entry without a value (nullopt) from one with text.
RemoteConfigRequest Request(std::optional<std::string> value) {
    return RemoteConfigRequest{"KEY", std::move(value)};
}

// A pattern has to cover the whole text: "10" is refused although "1" is true. White space is not
// trimmed either, so " true" is a format error, while the integer read accepts "  42  ".
TEST(RemoteConfigRequest, BooleanPatternsTryTrueFirstAndIgnoreCase) {
    struct Case {
        const char* text;
        std::optional<bool> value;  // nullopt: a format error
    };
    const Case cases[] = {
        {"yes", true},
        {"YES", true},
        {"On", true},
        {"oN", true},
        {"t", true},
        {"T", true},
        {"1", true},
        {"true", true},
        {"TrUe", true},
        {"y", true},
        {"", false},
        {"off", false},
        {"OFF", false},
        {"n", false},
        {"N", false},
        {"0", false},
        {"false", false},
        {"no", false},
        {"f", false},
        {"2", std::nullopt},
        {"maybe", std::nullopt},
        {" true", std::nullopt},
        {"true ", std::nullopt},
        {"yes!", std::nullopt},
        {"10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        // An empty optional marks a text that must be refused; the catch then checks that the
        // message quotes it unchanged, spaces included.
        if (c.value) {
            EXPECT_EQ(Request(c.text).BooleanValue(), *c.value);
            continue;
        }
        try {
            Request(c.text).BooleanValue();
            ADD_FAILURE() << "read as a boolean";
        } catch (const FormatException& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("ConfigValue '") + c.text + "' is not a boolean value");
        }
    }
    EXPECT_FALSE(Request(std::nullopt).BooleanValue());
}

// White space is allowed around the number but not inside it, and there may be one sign directly
// before the digits: "- 3" and "+-3" are refused. Leading zeros do not mean octal, so "007" is 7.
TEST(RemoteConfigRequest, IntegersTakeASignAndWhiteSpaceAndStayWithin32Bits) {
    enum Outcome { Value, Format, Overflow };
    struct Case {
        const char* text;
        Outcome outcome;
        int32_t value;
    };
    // The limits are tested one step apart: 2147483647 is read and 2147483648 overflows. The
    // lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int before the
    // minus is applied.
    const Case cases[] = {
        {"30", Value, 30},
        {"-2", Value, -2},
        {"+15", Value, 15},
        {"  42  ", Value, 42},
        {"\t-7\r\n", Value, -7},
        {"007", Value, 7},
        {"-0", Value, 0},
        {"2147483647", Value, 2147483647},
        {"-2147483648", Value, -2147483647 - 1},
        {"2147483648", Overflow, 0},
        {"-2147483649", Overflow, 0},
        {"99999999999999999999", Overflow, 0},
        {"", Format, 0},
        {"   ", Format, 0},
        {"-", Format, 0},
        {"+-3", Format, 0},
        {"- 3", Format, 0},
        {"3 4", Format, 0},
        {"1.0", Format, 0},
        {"1e3", Format, 0},
        {"0x1F", Format, 0},
        {"1,000", Format, 0},
        {"abc", Format, 0},
        {"\xd9\xa3", Format, 0},  // an Arabic-Indic digit three: digits are ASCII only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        switch (c.outcome) {
            case Value:
                EXPECT_EQ(Request(c.text).IntValue(), c.value);
                break;
            case Format:
                EXPECT_THROW(Request(c.text).IntValue(), FormatException);
                break;
            case Overflow:
                EXPECT_THROW(Request(c.text).IntValue(), OverflowException);
                break;
        }
    }
    EXPECT_EQ(Request(std::nullopt).IntValue(), 0);
}

// A comma is refused instead of being taken as a decimal mark, so "1,5" is an error and not 1.5 or
// 15. Digits may be missing on one side of the dot ("3." or ".5") but not on both.
TEST(RemoteConfigRequest, DoublesUseADotWhateverTheDeviceLanguage) {
    struct Case {
        const char* text;
        std::optional<double> value;  // nullopt: refused
    };
    const Case cases[] = {
        {"1.5", 1.5},         {" -0.25 ", -0.25},    {"+2", 2.0},
        {"3.", 3.0},          {".5", 0.5},           {"1e3", 1000.0},
        {"2.5E-1", 0.25},     {"1e-400", 0.0},       {"1,5", std::nullopt},
        {"", std::nullopt},   {".", std::nullopt},   {"e3", std::nullopt},
        {"1e", std::nullopt}, {"NaN", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        if (c.value)
            EXPECT_DOUBLE_EQ(Request(c.text).DoubleValue(), *c.value);
        else
            EXPECT_THROW(Request(c.text).DoubleValue(), FormatException);
    }
    // 1e400 is beyond the largest double, about 1.8e308, and overflows. Too small is treated
    // differently: 1e-400 in the table quietly becomes 0.
    EXPECT_THROW(Request("1e400").DoubleValue(), OverflowException);
    EXPECT_THROW(Request("-1e400").DoubleValue(), OverflowException);
    EXPECT_EQ(Request(std::nullopt).DoubleValue(), 0.0);
}

// Splitting is purely by comma and drops nothing, so n commas give n + 1 pieces with their spaces
// kept. The integer list then reads each piece by the integer rules, which turn " -2" into -2 and
// refuse an empty piece.
TEST(RemoteConfigRequest, ListsKeepEmptyPiecesAndIntegerListsRefuseThem) {
    using Vexlor::Scripts::ParseConfigIntList;
    using Vexlor::Scripts::SplitConfigList;
    EXPECT_EQ(SplitConfigList("alpha,,beta"), (std::vector<std::string>{"alpha", "", "beta"}));
    EXPECT_EQ(SplitConfigList(""), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitConfigList(","), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(SplitConfigList(" a , b"), (std::vector<std::string>{" a ", " b"}));

    EXPECT_EQ(ParseConfigIntList(" 4, -2"), (std::vector<int>{4, -2}));
    EXPECT_EQ(ParseConfigIntList("-1"), (std::vector<int>{-1}));
    // A single bad piece fails the whole list: "3,x" throws instead of returning the 3. "1;2" has
    // no comma, so it is one piece and not a number.
    for (const char* bad : {"1,,2", "", "1,", ",1", "1;2", "3,x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseConfigIntList(bad), FormatException);
    }
    // The kind of error is kept: a piece out of range gives an overflow, not a format error.
    EXPECT_THROW(ParseConfigIntList("1,2147483648"), OverflowException);
}

// The text comes back untrimmed, so a caller that needs it without spaces must strip them itself.
TEST(RemoteConfigRequest, StringValueIsTheTextUnchanged) {
    EXPECT_EQ(Request(" 5,9 ").StringValue(), " 5,9 ");
    EXPECT_EQ(Request(std::nullopt).StringValue(), "");
}

}  // namespace
