// Typed text on Windows becomes bytes in the ANSI code page, and decoded bytes show in it again.
#include "support/FrameFixture.h"
#include "support/win/CodePage.h"

#include <wx/textctrl.h>

#include <map>

namespace
{

struct Case
{
    const char* typed; // UTF-8
    const char* base64;
    const char* unwritable; // a letter the page has no byte for, UTF-8
};

const std::map<unsigned, Case> kCases = {
    {1252, {"caf\xc3\xa9", "Y2Fm6Q==", "\xd0\xb9"}},  // café; й
    {1251, {"\xd0\xb9", "6Q==", "\xc3\xa9"}},         // й; é
    {1253, {"\xce\xb9\xce\xa9", "6dk=", "\xd0\xb9"}}, // ιΩ; й
    {932, {"\xe3\x81\x82", "gqA=", "\xc3\xa9"}},      // あ; é
};

class CodePageTypingTest : public FrameFixture
{
protected:
    void Convert(const wxString& text, int conversionType)
    {
        m_frame->m_conversionType = conversionType;
        m_frame->m_textSource->ChangeValue(text);
        m_frame->DoConvert();
    }
};

TEST_F(CodePageTypingTest, TypedLettersBecomeTheirCodePageBytesAndShowAgainDecoded)
{
    const unsigned page = TestCodePage();
    const auto found = kCases.find(page);
    if (found == kCases.end())
        GTEST_SKIP() << "no cases for code page " << page;
    const Case& c = found->second;
    const wxString typed = wxString::FromUTF8(c.typed);

    Convert(typed, 0);
    EXPECT_EQ(m_frame->m_textOutput->GetValue(), c.base64);
    Convert(c.base64, 2);
    EXPECT_EQ(m_frame->m_textOutput->GetValue(), typed);
    EXPECT_TRUE(Errors().empty());

    // A letter the page cannot write is refused, not sent as a stand-in byte.
    Convert(typed + wxString::FromUTF8(c.unwritable), 0);
    EXPECT_TRUE(m_frame->m_outputData.empty());
    EXPECT_EQ(Errors().size(), 1u);
}

} // namespace
