// Whole numbers of the XML files: what counts as a number, and where the reading stops.
#include <gtest/gtest.h>

#include <tinyxml2.h>

#include <cstdint>

#include "resources/xml_numbers.h"

namespace bw {
namespace {

// The value starts as 5, so a refused text shows that the output was left untouched, and end must
// still be at the start of the text.
TEST(XmlNumbers, LeadingIntegersAreReadAndEverythingElseRefused) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
        std::size_t consumed;
    };
    // The count takes in leading blanks and the sign: "  -7 8" uses two blanks, the minus and the
    // 7, so 4, and the second number stays unread. 2147483648 is one above the largest 32-bit
    // value and is refused, not clamped.
    for (Case c : {Case{"42", true, 42, 2}, Case{"  -7 8", true, -7, 4}, Case{"12px", true, 12, 2},
                   Case{"2147483647", true, 2147483647, 10}, Case{"-2147483648", true, INT32_MIN, 11},
                   Case{"2147483648", false, 5, 0}, Case{"99999999999999999999", false, 5, 0}, Case{"", false, 5, 0},
                   Case{"x1", false, 5, 0}}) {
        SCOPED_TRACE(c.text);
        std::int32_t value = 5;
        const char* end = c.text;
        EXPECT_EQ(ParseLeadingInt(c.text, value, &end), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.consumed);
    }
    std::int32_t value = 5;
    EXPECT_FALSE(ParseLeadingInt(nullptr, value));
    EXPECT_EQ(value, 5);
}

TEST(XmlNumbers, AMissingOrBadAttributeLeavesTheFieldAlone) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(R"(<L Num="3" Bad="three"/>)"), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement& e = *doc.RootElement();
    std::int32_t field = -1;
    EXPECT_TRUE(ReadIntAttribute(e, "Num", field));
    EXPECT_EQ(field, 3);
    // The field already holds 3 from the good attribute, so neither failed read may reset it to 0
    // or to its first value of -1.
    EXPECT_FALSE(ReadIntAttribute(e, "Bad", field));
    EXPECT_FALSE(ReadIntAttribute(e, "Missing", field));
    EXPECT_EQ(field, 3);
}

}  // namespace
}  // namespace bw
