#pragma once

#include "core/system/FileAccess.h"

#include <wx/filename.h>
#include <wx/string.h>

class wxWindow;

// Judges the files the user names and says what is wrong with them, through the error log.
class mwFileCommon
{
public:
    mwFileCommon() = delete;

    // The system's answers for a name the user gave, asked the way the core opens files, so that
    // names in deep folders get them too (toolkit calls on Windows stop at 260 characters).
    static quorvane::FileKind Kind(const wxString& path);
    static bool MayRead(const wxString& path);
    static bool MayWrite(const wxString& path);

    static void FileNotFoundMessage(wxString path);
    static void FileNotReadableMessage(wxString path);

    // True when file can be written: it exists and may be written, or it does not exist yet and
    // its folder exists and may be written. When false, exactly one message has been logged.
    // Creates, changes and removes nothing.
    static bool CanWriteFile(wxFileName file);

    // A folder to start a file chooser in: the nearest existing folder of `folder` (returned as
    // given when it exists), or the documents folder when there is none or it is the root.
    static wxString GetExistingFolder(wxString folder);

    // Asks for an existing file. On wxID_OK, path is the chosen file and folder its folder;
    // otherwise both stay as they were. An empty title stands for "Select Input File...".
    static int SelectInputFile(wxWindow* parent, wxString& folder, wxString wildcard,
                               wxString& path, wxString title);

    // Asks for a file name to write to. Returns wxID_OK only for a name that passed
    // CanWriteFile; only then is folder changed. An empty title stands for
    // "Select Output File Name...".
    static int SelectOutputFile(wxWindow* parent, wxString& folder, wxString wildcard,
                                wxString& path, wxString title);

private:
    static wxString NativeWildcard(const wxString& wildcard);
};
