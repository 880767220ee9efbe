/*
 * Builds configuration values from a text and a source and checks what the integer, double and
 * boolean readings make of them. The first three tests walk a table: a row with an expected result
 * must read as exactly that, and a row without one must throw ConfigValueError. The last two check
 * a default-built value, which reads as zero instead of throwing, and the length of the error
 * message.
 */
#include "platform/remote_config_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

using platform::ConfigValue;
using platform::ConfigValueError;
using platform::ValueSource;

TEST(ServiceReadings, IntegersTakeASignAndSurroundingSpaceAndKeepTo64Bits) {
    struct Case {
        const char* text;
        std::optional<int64_t> value;  // nullopt: refused
    };
    // The limits and their neighbours stand side by side: a positive ...807 reads and ...808 is
    // refused, so an overflow must throw and not wrap or clamp to the limit.
    const Case cases[] = {
        {"30", 30},
        {"  -12\t", -12},
        {"+7", 7},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigValue v(c.text, ValueSource::Remote);
        if (c.value)
            EXPECT_EQ(v.AsLong(), *c.value);
        else
            EXPECT_THROW(v.AsLong(), ConfigValueError);
    }
}

TEST(ServiceReadings, DoublesArePlainDecimals) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // 1e400 is a well-formed decimal beyond the range of a double, so it is refused for its size.
    // "1,5" and "1.5x" start with a readable number, which shows that the whole text has to match.
    const Case cases[] = {
        {"1.5", 1.5},
        {" -2.25e2 ", -225.0},
        {"+3", 3.0},
        {".5", 0.5},
        {"7", 7.0},
        {"1e400", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1,5", std::nullopt},
        {"", std::nullopt},
        {"e5", std::nullopt},
        {"1.5x", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigValue v(c.text, ValueSource::Default);
        if (c.value)
            EXPECT_DOUBLE_EQ(v.AsDouble(), *c.value);
        else
            EXPECT_THROW(v.AsDouble(), ConfigValueError);
    }
}

TEST(ServiceReadings, BooleansAreTheUsualWordsInAnyCase) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    };
    // "truee" guards against matching by prefix, even though the single letters "t" and "f" are
    // accepted as words of their own.
    const Case cases[] = {
        {"true", true},
        {"TRUE", true},
        {" yes ", true},
        {"On", true},
        {"1", true},
        {"t", true},
        {"Y", true},
        {"false", false},
        {"Off", false},
        {"no", false},
        {"0", false},
        {"", false},
        {"N", false},
        {"f", false},
        {"2", std::nullopt},
        {"maybe", std::nullopt},
        {"truee", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigValue v(c.text, ValueSource::Remote);
        if (c.value)
            EXPECT_EQ(v.AsBool(), *c.value);
        else
            EXPECT_THROW(v.AsBool(), ConfigValueError);
    }
}

TEST(ServiceReadings, AValueHeldNowhereReadsAsTheStaticDefaults) {
    ConfigValue v;
    EXPECT_EQ(v.Source(), ValueSource::Static);
    EXPECT_EQ(v.AsString(), "");
    EXPECT_EQ(v.AsLong(), 0);
    EXPECT_EQ(v.AsDouble(), 0.0);
    EXPECT_FALSE(v.AsBool());
}

TEST(ServiceReadings, ErrorsQuoteOnlyABoundedPieceOfTheValue) {
    ConfigValue v(std::string(5000, 'z'), ValueSource::Remote);
    try {
        v.AsLong();
        // FAIL returns from the test, so a reading that does not throw cannot slip past the checks
        // in the handler.
        FAIL() << "a text of letters read as an integer";
    } catch (const ConfigValueError& e) {
        // At 5000 letters the value alone would break the 200 limit, so the message must cut it,
        // yet still report the full length.
        EXPECT_LT(std::string(e.what()).size(), 200u);
        EXPECT_NE(std::string(e.what()).find("(5000 bytes)"), std::string::npos);
    }
}

}  // namespace
