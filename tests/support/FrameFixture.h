#pragma once

#include "GuiTestEnvironment.h"

#include "mainframe/MainFrame.h"

#include <gtest/gtest.h>

#include <string>

// A shown main window and a log that collects what the window reports.
class FrameFixture : public ::testing::Test
{
protected:
    FrameFixture();
    ~FrameFixture() override;

    std::vector<wxString> Errors() const { return m_log->Texts(wxLOG_Error); }

    MainFrame* m_frame;
    CollectingLog* m_log;

private:
    ScopedLogTarget m_scope;
};

// A scratch folder that is removed with everything in it.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    wxString Path(const wxString& name) const;
    // Writes bytes to name inside the folder and returns its full path.
    wxString Write(const wxString& name, const std::string& bytes) const;

private:
    wxString m_dir;
};
