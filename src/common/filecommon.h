#pragma once

#include <wx/filename.h>
#include <wx/string.h>

// Judges the files the user names and says what is wrong with them, through the error log.
class mwFileCommon
{
public:
    mwFileCommon() = delete;

    static void FileNotFoundMessage(wxString path);
    static void FileNotReadableMessage(wxString path);

    // True when file can be written: it exists and may be written, or it does not exist yet and
    // its folder exists and may be written. When false, exactly one message has been logged.
    // Creates, changes and removes nothing.
    static bool CanWriteFile(wxFileName file);
};
