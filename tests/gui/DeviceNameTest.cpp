// Windows' device names, which every folder has: as input they are refused like any file that is
// not a regular one, and as output they take the bytes as a stream.
#include "support/FrameFixture.h"

#include <wx/textctrl.h>

namespace
{

class DeviceNameTest : public FrameFixture
{
protected:
    WxScratchDir m_dir;
};

TEST_F(DeviceNameTest, ADeviceAsInputIsNoRegularFile)
{
    for (const wxString& device : {wxString("CON"), wxString("CONIN$"), m_dir.Path("NUL")})
    {
        m_log->records.clear();
        ConvertFile(device);
        EXPECT_TRUE(m_frame->m_outputData.empty()) << device;
        ASSERT_EQ(Errors().size(), 1u) << device;
        EXPECT_EQ(Errors()[0], "Error - Not a regular file (a pipe, device or socket may never "
                               "end), so it cannot be converted:\n" +
                                   device);
    }
}

TEST_F(DeviceNameTest, ADeviceAsOutputIsWrittenIntoAsAStream)
{
    Type("into the device");
    m_log->records.clear();
    SaveAs(m_dir.Path("NUL"));
    EXPECT_TRUE(Errors().empty()) << Errors().front();

    // The console, where a program without one cannot open it: the system's reason, and no file
    // of that name put in its place.
    const wxString console = m_dir.Path("CON");
    SaveAs(console);
    for (const wxString& error : Errors())
        EXPECT_TRUE(error.StartsWith("Error: cannot write to the device " + console + ": "))
            << error;
    EXPECT_EQ(m_dir.Entries(), 0u);
}

} // namespace
