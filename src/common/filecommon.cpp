#include "filecommon.h"

#include <wx/filefn.h>
#include <wx/log.h>

void mwFileCommon::FileNotFoundMessage(wxString path)
{
    wxLogError("Error - File not found:\n%s", path);
}

void mwFileCommon::FileNotReadableMessage(wxString path)
{
    wxLogError("Error - No read permission on file:\n%s", path);
}

bool mwFileCommon::CanWriteFile(wxFileName file)
{
    const wxString fullPath = file.GetFullPath();
    if (!file.IsOk())
    {
        wxLogError("Error - invalid filename:\n%s\n", fullPath);
        return false;
    }
    if (!wxFileName::DirExists(file.GetPath(wxPATH_GET_VOLUME)))
    {
        wxLogError("Error - folder does not exist:\n%s\n", fullPath);
        return false;
    }
    if (!file.IsDirWritable())
    {
        wxLogError("Error - no write permission on this folder:\n%s\n", fullPath);
        return false;
    }
    if (file.FileExists() && !file.IsFileWritable())
    {
        wxLogError("Error - File is in use, or you do not have write permission:\n%s\n", fullPath);
        return false;
    }
    return true;
}
