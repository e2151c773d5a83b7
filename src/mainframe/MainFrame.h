#pragma once

#include "toolkit/SourceBox.h"

#include <wx/frame.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include <memory>
#include <string>

namespace quorvane
{
class Converter;
class SafeFileWriter;
} // namespace quorvane

class ScreenFit;
class wxButton;
class wxCloseEvent;
class wxDropFilesEvent;
class wxDateTime;
class wxIdleEvent;
class wxKeyEvent;
class wxShowEvent;
class wxUpdateUIEvent;
class wxNotificationMessage;
class wxPanel;
class wxRadioButton;
class wxStaticBoxSizer;
class wxStaticLine;
class wxStatusBar;
class wxStdDialogButtonSizer;
class wxTextCtrl;

// The program's one window: the source, the settings, the result and the commands.
class MainFrame : public wxFrame
{
public:
    // The values of m_sourceType and m_lineLengthChoice: each is its radio button's place in
    // its group. m_conversionType takes the core's ConversionType.
    enum SourceType : int
    {
        SourceString = 0,
        SourceFileName = 1,
    };
    enum LineLengthChoice : int
    {
        LineNone = 0,
        Line64 = 1,
        Line76 = 2,
    };

    MainFrame();
    ~MainFrame() override;

    // Converts the current source with the current settings into m_outputData and shows its
    // text in the output box. Reports its own failures; both results are empty after one, and
    // the result is false.
    bool DoConvert();

    // Shows a desktop notification; where no notification service runs, nothing is shown.
    void DoNotify(wxString message, int flags, int seconds);

    // Whether work that ran from start to end is long enough to be followed by a notification.
    static bool IsLongWork(const wxDateTime& start, const wxDateTime& end);

    // The characters in a line of "to Base64" for the line-length setting (0: no breaks).
    int LineLength() const;
    // Whether the conversion type is one of the two encoders, for which the line-length
    // setting is offered.
    bool IsEncoding() const;

    wxString m_lastFolder;
    wxPanel* m_panel;
    wxRadioButton* m_radioSourceString;
    SourceBox* m_textSource;
    wxRadioButton* m_radioSourceFile;
    wxTextCtrl* m_textFileName;
    wxButton* m_buttonBrowse;
    wxRadioButton* m_radioToBase64;
    wxRadioButton* m_radioToBase64URL;
    wxRadioButton* m_radioFromBase64;
    wxRadioButton* m_radioFromBase64URL;
    wxRadioButton* m_radioLineNone;
    wxRadioButton* m_radioLine64;
    wxRadioButton* m_radioLine76;
    wxStaticLine* m_staticLine;
    wxTextCtrl* m_textOutput;
    wxButton* m_buttonCopy;
    wxButton* m_buttonSaveFile;
    wxStdDialogButtonSizer* m_buttonSizer;
    wxButton* m_buttonConvert;
    wxButton* m_buttonExit;
    wxString m_sourceText;
    wxString m_fileName;
    wxString m_outputText;
    int m_sourceType;
    int m_conversionType;
    int m_lineLengthChoice;
    std::string m_outputData;
    wxStatusBar* m_statusBar;
    wxNotificationMessage* m_notification;

    // Keeps the window inside its screen's work area.
    std::unique_ptr<ScreenFit> m_screenFit;

private:
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnRadio(wxCommandEvent& event);
    void OnConvert(wxCommandEvent& event);
    void OnBrowse(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnChange(wxCommandEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnUpdateConvert(wxUpdateUIEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnShow(wxShowEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnDropFiles(wxDropFilesEvent& event);

    // While long work runs, refuses every input but a request to quit.
    bool TryBefore(wxEvent& event) override;
    // EXIT, the exit command and Escape.
    static bool IsQuitRequest(const wxEvent& event);
    // The system's keys (Alt with another): closing, the window menu.
    static bool IsSystemKey(const wxEvent& event);

    bool CreateFrame();
    void CreateControls();
    // The window's groups, each named after its caption, and the two command buttons.
    wxStaticBoxSizer* CreateSourceGroup();
    wxStaticBoxSizer* CreateConversionTypeGroup();
    wxStaticBoxSizer* CreateLineLengthGroup();
    wxStaticBoxSizer* CreateOutputStringGroup();
    wxStaticBoxSizer* CreateOutputFileGroup();
    void CreateCommandButtons();

    // Dialogs open only once the event that asked for one has returned, so that a screen
    // reader or another program that pressed the button has its answer at once and is not kept
    // waiting while the dialog is open. True when the event was put off for that: its handler
    // runs again for it, as the next thing the window does.
    bool DoAfterReturn(wxCommandEvent& event);

    // Converts the source box's text if it changed since the last look.
    void DoPendingChange();
    // The end of Convert and Save File: a notification after long work, the beep, "Done.".
    void DoFinishCommand(const wxDateTime& start);
    // Whether the user cancelled the work under way; if so the status bar says so.
    bool DoReportCancelled();
    // Writes m_outputData to path in steps; reports its own failures.
    void DoSaveFile(const wxString& path);
    // Converts the input file straight into path, in steps, keeping only the result's first
    // bytes for the output box; reports its own failures.
    void DoSaveConvertedFile(const wxString& path);
    // Runs a save to its end or to Cancel; throws what the writer throws.
    void DoRunWriter(quorvane::SafeFileWriter& writer, const wxString& path);
    // Empties both results and gives their memory back.
    void DoDiscardResult();
    // Makes m_lastFolder a folder a file chooser can start in.
    void DoFindChooserFolder();

    // The two sources' halves of DoConvert: each fills both results or reports why not.
    bool ConvertInputFile(const quorvane::Converter& converter);
    // Whether the input file is there to be read; if not, the user is told why.
    bool CheckInputFile();
    bool ConvertSourceText(const quorvane::Converter& converter);

    // The source bytes of the typed text in the locale's encoding; false (and the user told
    // once) when the encoding cannot represent the text.
    bool SourceBytes(std::string& bytes);

    bool m_notificationShown = false;
    // The control that had the keyboard when the command under way began: long work gives it
    // back.
    wxWeakRef<wxWindow> m_commandFocus;
    // DoAfterReturn's: an event put off and not yet run, and the handler's run of it.
    bool m_putOff = false;
    bool m_runningPutOff = false;
    // Set once the source box has had the focus the window starts with.
    bool m_focusGiven = false;
    // Set when the user cancelled the conversion or save under way.
    bool m_cancelled = false;
    // A conversion of the typed text is queued for when the pending input has been handled.
    bool m_changePending = false;
    // Set while the typed text cannot be converted and the user has been told so.
    bool m_unconvertibleReported = false;

    wxDECLARE_EVENT_TABLE();
};
