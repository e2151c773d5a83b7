#include "common/filecommon.h"

#include "toolkit/ChooserPattern.h"
#include "toolkit/FileSystemName.h"

#include <wx/arrstr.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

quorvane::FileKind mwFileCommon::Kind(const wxString& path)
{
    // A name the system cannot spell is not there.
    return quorvane::KindOf(FileSystemName(path).value_or(""));
}

bool mwFileCommon::MayRead(const wxString& path)
{
    return quorvane::MayRead(FileSystemName(path).value_or(""));
}

bool mwFileCommon::MayWrite(const wxString& path)
{
    return quorvane::MayWrite(FileSystemName(path).value_or(""));
}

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
    const wxString folder = file.GetPath(wxPATH_GET_VOLUME);
    if (Kind(folder) != quorvane::FileKind::Folder)
    {
        wxLogError("Error - folder does not exist:\n%s\n", fullPath);
        return false;
    }
    if (!MayWrite(folder))
    {
        wxLogError("Error - no write permission on this folder:\n%s\n", fullPath);
        return false;
    }
    // A device or pipe is written as a stream: whether it takes the bytes shows as they go.
    if (Kind(fullPath) == quorvane::FileKind::File && !MayWrite(fullPath))
    {
        wxLogError("Error - File is in use, or you do not have write permission:\n%s\n", fullPath);
        return false;
    }
    return true;
}

wxString mwFileCommon::GetExistingFolder(wxString folder)
{
    wxString result = folder;
    wxFileName name;
    name.AssignDir(folder);
    while (!result.empty() && Kind(name.GetPath()) != quorvane::FileKind::Folder)
    {
        if (name.GetDirCount() == 0)
        {
            result.clear();
            break;
        }
        name.RemoveLastDir();
        result = name.GetPath(wxPATH_GET_VOLUME);
    }

    // A bare root is no place to start in; the documents folder is.
    wxFileName found;
    found.AssignDir(result);
    if (result.empty() || (found.IsAbsolute() && found.GetDirCount() == 0))
        result = wxStandardPaths::Get().GetAppDocumentsDir();
    return result;
}

wxString mwFileCommon::NativeWildcard(const wxString& wildcard)
{
    // Only named filters: the callers' trailing "||" would give GTK a filter with no name,
    // and choosing it hides every file.
    const wxArrayString parts = wxSplit(wildcard, '|', '\0');
    wxString native;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        if (parts[i].empty() && parts[i + 1].empty())
            continue;
        native += (native.empty() ? "" : "|") + parts[i] + "|" + ChooserPattern(parts[i + 1]);
    }
    return native;
}

int mwFileCommon::SelectInputFile(wxWindow* parent, wxString& folder, wxString wildcard,
                                  wxString& path, wxString title)
{
    if (title.empty())
        title = "Select Input File...";
    // GTK's chooser takes a bare name as its default file: start in the current file's folder.
    wxString startFolder = GetExistingFolder(folder);
    wxString defaultName;
    if (!path.empty())
    {
        const wxFileName current(path);
        startFolder = GetExistingFolder(current.GetPath());
        defaultName = current.GetFullName();
    }

    wxFileDialog dialog(parent, title, startFolder, defaultName, NativeWildcard(wildcard),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    int result = dialog.ShowModal();
    if (result == wxID_OK)
    {
        const wxString chosen = dialog.GetPath();
        if (chosen.empty())
            return wxID_CANCEL;
        path = chosen;
        // The chosen file's own folder: GTK's GetDirectory() gives the folder the chooser was
        // showing, which a typed path or a pick from "Recent" does not change.
        folder = wxFileName(chosen).GetPath();
    }
    return result;
}

int mwFileCommon::SelectOutputFile(wxWindow* parent, wxString& folder, wxString wildcard,
                                   wxString& path, wxString title)
{
    if (title.empty())
        title = "Select Output File Name...";
    wxFileDialog dialog(parent, title, GetExistingFolder(folder), wxString(),
                        NativeWildcard(wildcard), wxFD_SAVE | wxFD_OVERWRITE_PROMPT,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    int result = dialog.ShowModal();
    if (result == wxID_OK)
    {
        path = dialog.GetPath();
        if (path.empty() || !CanWriteFile(wxFileName(path)))
            return wxID_CANCEL;
        folder = wxFileName(path).GetPath();
    }
    return result;
}
