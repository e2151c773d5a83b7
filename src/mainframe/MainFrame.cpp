#include "mainframe/MainFrame.h"

#include "about/AboutDialog.h"
#include "app/MainApp.h"
#include "common/WindowIds.h"
#include "common/filecommon.h"
#include "core/convert/ConversionSource.h"
#include "core/convert/Converter.h"
#include "core/convert/ResultMemory.h"
#include "core/convert/SourceFile.h"
#include "core/convert/SteppedConversion.h"
#include "core/display/DisplayText.h"
#include "core/save/SafeFileWriter.h"
#include "mainframe/AccessibleStatusBar.h"
#include "mainframe/FileDropTarget.h"
#include "mainframe/LongLineValidator.h"
#include "mainframe/LongWork.h"
#include "mainframe/ScreenFit.h"
#include "mainframe/SyncTextValidator.h"
#include "resources/ResourceImages.h"
#include "toolkit/AboutMenu.h"
#include "toolkit/Accessibility.h"
#include "toolkit/FileSystemName.h"
#include "toolkit/SourceBox.h"
#include "toolkit/WindowManager.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/datetime.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/notifmsg.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include <cryptopp/cryptlib.h>

#include <memory>

namespace
{
const wxString kAllFiles = "All Files (*.*)|*.*||";
}

wxBEGIN_EVENT_TABLE(MainFrame, wxFrame)
    EVT_MENU(wxID_EXIT, MainFrame::OnQuit)
    EVT_MENU(wxID_ABOUT, MainFrame::OnAbout)
    EVT_MENU(ID_ABOUT_SYSMENU, MainFrame::OnAbout)
    EVT_COMMAND_RANGE(ID_SOURCE_STRING, ID_LINE_76, wxEVT_RADIOBUTTON, MainFrame::OnRadio)
    EVT_BUTTON(wxID_CANCEL, MainFrame::OnQuit)
    EVT_BUTTON(wxID_OK, MainFrame::OnConvert)
    EVT_BUTTON(ID_BROWSE, MainFrame::OnBrowse)
    EVT_BUTTON(ID_COPY, MainFrame::OnCopy)
    EVT_BUTTON(ID_SAVE_FILE, MainFrame::OnSave)
    EVT_TEXT(ID_SOURCE_TEXT, MainFrame::OnChange)
    EVT_UPDATE_UI_RANGE(ID_BROWSE, ID_LINE_76, MainFrame::OnUpdateUI)
    EVT_UPDATE_UI(wxID_OK, MainFrame::OnUpdateConvert)
    EVT_CLOSE(MainFrame::OnClose)
    EVT_CHAR_HOOK(MainFrame::OnCharHook)
    EVT_SHOW(MainFrame::OnShow)
    EVT_IDLE(MainFrame::OnIdle)
    EVT_DROP_FILES(MainFrame::OnDropFiles)
wxEND_EVENT_TABLE()

MainFrame::MainFrame()
    : m_panel(nullptr), m_radioSourceString(nullptr), m_textSource(nullptr),
      m_radioSourceFile(nullptr), m_textFileName(nullptr), m_buttonBrowse(nullptr),
      m_radioToBase64(nullptr), m_radioToBase64URL(nullptr), m_radioFromBase64(nullptr),
      m_radioFromBase64URL(nullptr), m_radioLineNone(nullptr), m_radioLine64(nullptr),
      m_radioLine76(nullptr), m_staticLine(nullptr), m_textOutput(nullptr), m_buttonCopy(nullptr),
      m_buttonSaveFile(nullptr), m_buttonSizer(nullptr), m_buttonConvert(nullptr),
      m_buttonExit(nullptr), m_sourceType(SourceString), m_conversionType(quorvane::ToBase64),
      m_lineLengthChoice(LineNone), m_statusBar(nullptr), m_notification(nullptr),
      m_screenFit(std::make_unique<ScreenFit>(*this))
{
    if (!CreateFrame())
        return;

    SetIcons(ResourceImages::Icons("programicon"));
    wxLogStatus("");

    m_notification = new wxNotificationMessage;
    m_notification->SetTitle(MainApp::Get().m_programName);
    m_notification->SetMessage("message");
    m_notification->SetParent(this);
    m_notification->SetFlags(wxICON_INFORMATION);
}

MainFrame::~MainFrame()
{
    if (m_notification)
    {
        // GTK refuses to close a notification that was never shown.
        if (m_notificationShown)
            m_notification->Close();
        delete m_notification;
        m_notification = nullptr;
    }
}

bool MainFrame::CreateFrame()
{
    const wxString& programName = MainApp::Get().m_programName;
    if (!Create(nullptr, wxID_ANY, programName, wxDefaultPosition, wxDefaultSize,
                wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxCLIP_CHILDREN))
        return false;

    WindowManager::Prepare(*this);
    m_statusBar = new AccessibleStatusBar(this, ID_STATUSBAR, wxSTB_DEFAULT_STYLE);
    SetStatusBar(m_statusBar);

    // Before the controls, so that fitting the frame accounts for a menu bar.
    AboutMenu::Add(*this, ID_ABOUT_SYSMENU, "&About " + programName + "...");

    CreateControls();
    // Files dragged anywhere onto the window become the input, the text boxes included: they
    // would otherwise take the drag as their own and do nothing with it.
    m_panel->SetDropTarget(new FileDropTarget(this));
    m_textSource->SetDropTarget(new FileDropTarget(this, m_textSource));
    m_textFileName->SetDropTarget(new FileDropTarget(this));
    m_textOutput->SetDropTarget(new FileDropTarget(this));
    // The bars around the panel too (Windows has no menu bar: its About item is in the system
    // menu).
    m_statusBar->SetDropTarget(new FileDropTarget(this));
    if (wxMenuBar* bar = GetMenuBar())
        bar->SetDropTarget(new FileDropTarget(this));
    return true;
}

void MainFrame::CreateControls()
{
    // Sizes are in pixels of a 96 DPI screen, scaled to the screen the window is on.
    SetSizeHints(FromDIP(wxSize(ScreenFit::kLeastWidth, -1)), wxDefaultSize);

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    // A panel that can scroll, for work areas too short for the window even with the text
    // boxes at three lines, or too narrow for it; elsewhere it never does.
    m_panel = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL | wxVSCROLL | wxHSCROLL);
    static_cast<wxScrolledWindow*>(m_panel)->SetScrollRate(0, 0);
    auto* panelSizer = new wxBoxSizer(wxVERTICAL);
    auto* contentSizer = new wxBoxSizer(wxVERTICAL);

    const int edges = wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM;
    wxStaticBoxSizer* source = CreateSourceGroup();
    contentSizer->Add(source, 0, edges, FromDIP(10));
    wxStaticBoxSizer* type = CreateConversionTypeGroup();
    contentSizer->Add(type, 0, edges, FromDIP(10));
    wxStaticBoxSizer* line = CreateLineLengthGroup();
    contentSizer->Add(line, 0, edges, FromDIP(10));
    m_staticLine =
        new wxStaticLine(m_panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL);
    contentSizer->Add(m_staticLine, 0, wxEXPAND | wxALL, FromDIP(5));
    wxStaticBoxSizer* output = CreateOutputStringGroup();
    contentSizer->Add(output, 0, wxEXPAND | wxALL, FromDIP(10));
    wxStaticBoxSizer* file = CreateOutputFileGroup();
    contentSizer->Add(file, 0, edges, FromDIP(10));
    CreateCommandButtons();
    contentSizer->Add(m_buttonSizer, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, FromDIP(5));

    // Bold captions before fitting, so that the window is fitted to the fonts it shows.
    wxFont buttonFont = m_buttonConvert->GetFont();
    buttonFont.MakeBold();
    m_buttonConvert->SetFont(buttonFont);
    m_buttonExit->SetFont(buttonFont);
    wxFont boxFont = source->GetStaticBox()->GetFont();
    boxFont.MakeBold();
    for (wxStaticBoxSizer* group : {source, type, line, output, file})
    {
        wxStaticBox* box = group->GetStaticBox();
        // GTK passes a box's font on to the controls inside it; they keep the normal one.
        for (wxWindow* child : box->GetChildren())
            child->SetFont(child->GetFont());
        box->SetFont(boxFont);
        ScreenFit::KeepTitleWidth(*group);
    }

    panelSizer->Add(contentSizer, 0, wxEXPAND | wxALL, FromDIP(10));
    m_panel->SetSizer(panelSizer);
    m_panel->Layout();
    panelSizer->Fit(m_panel);

    frameSizer->Add(m_panel, 1, wxEXPAND | wxALL, 0);
    SetSizer(frameSizer);
    Layout();
    frameSizer->Fit(this);
    // Fitted before it shows too: a compositor places a window by the size it first shows with.
    m_screenFit->Shown();

    // Screen readers find the text boxes by the titles of their groups.
    Accessibility::SetName(m_textSource, source->GetStaticBox()->GetLabel());
    Accessibility::SetName(m_textFileName, "File name");
    Accessibility::SetName(m_textOutput, output->GetStaticBox()->GetLabel());
}

wxStaticBoxSizer* MainFrame::CreateSourceGroup()
{
    auto* group = new wxStaticBoxSizer(new wxStaticBox(m_panel, wxID_ANY, "Source:"), wxHORIZONTAL);
    wxStaticBox* box = group->GetStaticBox();
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1, 0);
    grid->SetFlexibleDirection(wxBOTH);
    grid->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);

    m_radioSourceString = new wxRadioButton(box, ID_SOURCE_STRING, "String", wxDefaultPosition,
                                            wxDefaultSize, wxRB_GROUP);
    grid->Add(m_radioSourceString, 0, wxALL, FromDIP(5));
    m_textSource = new SourceBox(box, ID_SOURCE_TEXT, SyncTextValidator(&m_sourceText));
    m_textSource->SetMinSize(FromDIP(wxSize(-1, ScreenFit::kTextBoxHeight)));
    grid->Add(m_textSource, 0, wxEXPAND | wxALL, FromDIP(5));
    m_radioSourceFile = new wxRadioButton(box, ID_SOURCE_FILE, "File");
    grid->Add(m_radioSourceFile, 0, wxALIGN_CENTER_VERTICAL | wxALL, FromDIP(5));
    auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
    m_textFileName = new wxTextCtrl(box, ID_FILE_NAME, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxTE_READONLY, wxTextValidator(wxFILTER_NONE, &m_fileName));
    fileRow->Add(m_textFileName, 1, wxEXPAND | wxALL, FromDIP(5));
    m_buttonBrowse = new wxButton(box, ID_BROWSE, "Browse...");
    fileRow->Add(m_buttonBrowse, 0, wxALL, FromDIP(5));
    grid->Add(fileRow, 1, wxEXPAND, 0);
    group->Add(grid, 1, wxEXPAND | wxALL, FromDIP(5));
    return group;
}

wxStaticBoxSizer* MainFrame::CreateConversionTypeGroup()
{
    auto* group =
        new wxStaticBoxSizer(new wxStaticBox(m_panel, wxID_ANY, "Conversion Type:"), wxHORIZONTAL);
    wxStaticBox* box = group->GetStaticBox();
    auto* grid = new wxGridSizer(2, 0, 0);
    m_radioToBase64 = new wxRadioButton(box, ID_TO_BASE64, "to Base64", wxDefaultPosition,
                                        wxDefaultSize, wxRB_GROUP);
    m_radioToBase64URL = new wxRadioButton(box, ID_TO_BASE64URL, "to Base64URL");
    m_radioFromBase64 = new wxRadioButton(box, ID_FROM_BASE64, "from Base64");
    m_radioFromBase64URL = new wxRadioButton(box, ID_FROM_BASE64URL, "from Base64URL");
    for (wxRadioButton* radio :
         {m_radioToBase64, m_radioToBase64URL, m_radioFromBase64, m_radioFromBase64URL})
        grid->Add(radio, 0, wxALL, FromDIP(5));
    group->Add(grid, 1, wxEXPAND | wxALL, FromDIP(5));
    return group;
}

wxStaticBoxSizer* MainFrame::CreateLineLengthGroup()
{
    auto* group = new wxStaticBoxSizer(
        new wxStaticBox(m_panel, wxID_ANY, "Maximum Encoded Line Length:"), wxHORIZONTAL);
    wxStaticBox* box = group->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_radioLineNone =
        new wxRadioButton(box, ID_LINE_NONE, "None", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_radioLine64 = new wxRadioButton(box, ID_LINE_64, "64");
    m_radioLine76 = new wxRadioButton(box, ID_LINE_76, "76");
    for (wxRadioButton* radio : {m_radioLineNone, m_radioLine64, m_radioLine76})
        row->Add(radio, 1, wxALL, FromDIP(5));
    group->Add(row, 1, wxEXPAND | wxALL, FromDIP(5));
    return group;
}

wxStaticBoxSizer* MainFrame::CreateOutputStringGroup()
{
    auto* group = new wxStaticBoxSizer(
        new wxStaticBox(m_panel, wxID_ANY,
                        "Output As String (any nul chars are lost, max 10k chars):"),
        wxVERTICAL);
    wxStaticBox* box = group->GetStaticBox();
    m_textOutput = new wxTextCtrl(box, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxHSCROLL,
                                  LongLineValidator(&m_outputText));
    m_textOutput->SetMinSize(FromDIP(wxSize(-1, ScreenFit::kTextBoxHeight)));
    group->Add(m_textOutput, 0, wxEXPAND | wxALL, FromDIP(5));
    m_buttonCopy = new wxButton(box, ID_COPY, "Copy");
    group->Add(m_buttonCopy, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));
    return group;
}

wxStaticBoxSizer* MainFrame::CreateOutputFileGroup()
{
    auto* group = new wxStaticBoxSizer(
        new wxStaticBox(m_panel, wxID_ANY, "Output As Binary File (all chars, no limit):"),
        wxVERTICAL);
    m_buttonSaveFile = new wxButton(group->GetStaticBox(), ID_SAVE_FILE, "Save File");
    group->Add(m_buttonSaveFile, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, FromDIP(5));
    return group;
}

void MainFrame::CreateCommandButtons()
{
    m_buttonSizer = new wxStdDialogButtonSizer;
    m_buttonConvert = new wxButton(m_panel, wxID_OK, "CONVERT");
    m_buttonConvert->SetDefault();
    m_buttonSizer->AddButton(m_buttonConvert);
    m_buttonExit = new wxButton(m_panel, wxID_CANCEL, "EXIT");
    m_buttonSizer->AddButton(m_buttonExit);
    m_buttonSizer->Realize();
}

bool MainFrame::DoConvert()
{
    wxBeginBusyCursor(&MainApp::Get().m_busyCursor);
    TransferDataFromWindow();
    DoDiscardResult();
    m_cancelled = false;

    bool converted = false;
    try
    {
        const quorvane::Converter converter(m_conversionType, LineLength());
        converted = m_sourceType == SourceFileName ? ConvertInputFile(converter)
                                                   : ConvertSourceText(converter);
    }
    catch (const CryptoPP::Exception& e)
    {
        wxLogError("Error: %s", wxString(e.GetWhat()));
    }
    catch (const quorvane::ReadError& e)
    {
        DoDiscardResult();
        wxLogError("Error - %s:\n%s", wxString(e.what()), m_fileName);
    }
    catch (const std::bad_alloc&)
    {
        DoDiscardResult();
        wxLogError("Error: %s", "there is not enough memory for this conversion.");
    }

    TransferDataToWindow();
    wxEndBusyCursor();
    return converted;
}

void MainFrame::DoDiscardResult()
{
    // The memory goes back at once: clear() would keep it, and a result can be gigabytes.
    quorvane::Release(m_outputData);
    wxString().swap(m_outputText);
}

bool MainFrame::CheckInputFile()
{
    const quorvane::FileKind kind = mwFileCommon::Kind(m_fileName);
    if (kind == quorvane::FileKind::Missing || kind == quorvane::FileKind::Folder)
    {
        mwFileCommon::FileNotFoundMessage(m_fileName);
        return false;
    }
    // A pipe, device or socket is there, not missing: the core refuses it in its own words.
    if (kind == quorvane::FileKind::File && !mwFileCommon::MayRead(m_fileName))
    {
        mwFileCommon::FileNotReadableMessage(m_fileName);
        return false;
    }
    return true;
}

bool MainFrame::ConvertInputFile(const quorvane::Converter& converter)
{
    if (!CheckInputFile())
        return false;
    // A name that cannot be converted becomes empty, and the library reports that it cannot
    // open it. Only as much of the file is read as makes what the box shows: the rest would
    // cost time and show nothing (a decode of a file with little of its alphabet still reads
    // on, with progress, until then).
    quorvane::SteppedConversion conversion(converter, FileSystemName(m_fileName).value_or(""),
                                           quorvane::kFileDisplayLimit);
    conversion.StopOnceKept();
    LongWork work(this, "Converting " + wxFileName(m_fileName).GetFullName(), m_commandFocus);
    while (!conversion.Step())
    {
        if (!work.Continue(conversion.BytesRead(), conversion.TotalBytes()))
        {
            m_cancelled = true;
            return false;
        }
    }
    m_outputData = conversion.TakeResult();
    m_outputText =
        quorvane::DisplayText(m_outputData, converter.IsEncoding(), quorvane::kFileDisplayLimit);
    return true;
}

bool MainFrame::ConvertSourceText(const quorvane::Converter& converter)
{
    if (m_sourceText.empty())
    {
        m_unconvertibleReported = false;
        return true;
    }
    std::string input;
    if (!SourceBytes(input))
        return false;
    m_outputData = converter.ConvertBytes(input);
    m_outputText = quorvane::DisplayText(m_outputData, converter.IsEncoding());
    return true;
}

bool MainFrame::SourceBytes(std::string& bytes)
{
    const wxCharBuffer buffer = m_sourceText.mb_str(wxConvLibc);
    if (buffer.length() == 0)
    {
        // Only the first failure opens a box; typing on in the same text stays quiet.
        if (!m_unconvertibleReported)
            wxLogError("Error - The source text has characters that the current locale's "
                       "character set cannot represent, so it was not converted.");
        m_unconvertibleReported = true;
        return false;
    }
    m_unconvertibleReported = false;
    bytes.assign(buffer.data(), buffer.length());
    return true;
}

void MainFrame::DoNotify(wxString message, int flags, int seconds)
{
    m_notification->SetMessage(message);
    m_notification->SetFlags(flags);
    // Without a notification service this returns false at once; there is nothing to close.
    if (m_notification->Show(seconds))
        m_notificationShown = true;
}

int MainFrame::LineLength() const
{
    switch (m_lineLengthChoice)
    {
    case Line64:
        return 64;
    case Line76:
        return 76;
    default:
        return 0;
    }
}

bool MainFrame::IsEncoding() const
{
    return m_conversionType == quorvane::ToBase64 || m_conversionType == quorvane::ToBase64URL;
}

bool MainFrame::IsLongWork(const wxDateTime& start, const wxDateTime& end)
{
    return (end - start).GetMilliseconds() >= 4000;
}

void MainFrame::OnQuit(wxCommandEvent&)
{
    Close(false);
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    // During long work the close box stops it; the window closes once the work has unwound.
    if (LongWork* work = LongWork::Current())
    {
        work->CancelAndClose();
        if (event.CanVeto())
            event.Veto();
        return;
    }
    event.Skip();
}

bool MainFrame::TryBefore(wxEvent& event)
{
    if (LongWork::Current() && LongWork::IsInput(event) && !IsQuitRequest(event) &&
        !IsSystemKey(event))
    {
        // A disabled box can still be written through the accessibility bus: it shows what the
        // work started from again.
        if (event.GetEventType() == wxEVT_TEXT && event.GetEventObject() == m_textSource)
            CallAfter([this] { m_textSource->ChangeValue(m_sourceText); });
        return true; // refused, as by a disabled window
    }
    return wxFrame::TryBefore(event);
}

bool MainFrame::IsSystemKey(const wxEvent& event)
{
    // Alt with a key is the system's: Alt+F4 closes, Alt+Space opens the window menu. Refused,
    // Windows would never turn them into its close and menu commands; the window's content,
    // disabled during work, takes no Alt keys of its own then.
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN && type != wxEVT_CHAR)
        return false;
    const auto& key = static_cast<const wxKeyEvent&>(event);
    return key.AltDown() && !key.ControlDown();
}

bool MainFrame::IsQuitRequest(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_CHAR_HOOK)
        return static_cast<const wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE;
    return (type == wxEVT_MENU && event.GetId() == wxID_EXIT) ||
           (type == wxEVT_BUTTON && event.GetId() == wxID_CANCEL);
}

void MainFrame::OnCharHook(wxKeyEvent& event)
{
    if (IsEnabled() && event.GetKeyCode() == WXK_ESCAPE)
    {
        wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
        wxPostEvent(this, quit);
        return;
    }
    event.Skip();
}

void MainFrame::OnShow(wxShowEvent& event)
{
    if (event.IsShown())
    {
        Raise();
        Refresh(true);
        // The window manager's decorations are known once the window is up.
        CallAfter([this] { m_screenFit->Shown(); });
        // A user who starts typing types the source; later shows keep the focus the user left.
        // Now, as the window comes up: later, a focus given on Windows would bring the window
        // back above whatever opened over it.
        if (!m_focusGiven)
        {
            m_focusGiven = true;
            m_textSource->SetFocus();
        }
    }
    event.Skip();
}

void MainFrame::OnIdle(wxIdleEvent& event)
{
    // After every change the window sees (a move to another screen, a new work area or scale,
    // decorations that came late) and some it does not: a window manager's frame arrives
    // without a move or size of the window itself.
    if (IsShown())
        m_screenFit->Check();
    event.Skip();
}

void MainFrame::OnRadio(wxCommandEvent& event)
{
    wxLogStatus("");
    TransferDataFromWindow();
    const int id = event.GetId();
    if (id == ID_SOURCE_STRING || id == ID_SOURCE_FILE)
        m_sourceType = id - ID_SOURCE_STRING;
    else if (id >= ID_TO_BASE64 && id <= ID_FROM_BASE64URL)
        m_conversionType = id - ID_TO_BASE64;
    else if (id >= ID_LINE_NONE && id <= ID_LINE_76)
        m_lineLengthChoice = id - ID_LINE_NONE;

    DoDiscardResult();
    if (id != ID_SOURCE_FILE && m_sourceType != SourceFileName)
        DoConvert();
    TransferDataToWindow();
}

void MainFrame::OnChange(wxCommandEvent&)
{
    wxLogStatus("");
    if (m_sourceType != SourceString)
        return;
    // Keystrokes that arrive while a conversion runs are all applied before the loop goes
    // idle, so converting then takes them together instead of one conversion each.
    if (!m_changePending)
    {
        m_changePending = true;
        CallAfter(&MainFrame::DoPendingChange);
    }
}

void MainFrame::DoPendingChange()
{
    m_changePending = false;
    if (m_sourceType != SourceString || LongWork::Current())
        return;
    wxString current = m_textSource->GetValue();
    if (current == m_sourceText)
        return;
    m_sourceText = std::move(current);
    wxLogStatus("Converting...");
    DoConvert();
    wxLogStatus("");
}

void MainFrame::OnCopy(wxCommandEvent&)
{
    m_commandFocus = FindFocus();
    wxLogStatus("");
    TransferDataFromWindow();
    wxLogStatus("Converting...");
    DoConvert();
    if (DoReportCancelled())
        return;
    if (!m_outputText.empty() && wxTheClipboard->Open())
    {
        wxTheClipboard->SetData(new wxTextDataObject(m_outputText));
        wxTheClipboard->Close();
    }
    wxLogStatus("Done.");
}

void MainFrame::OnConvert(wxCommandEvent&)
{
    m_commandFocus = FindFocus();
    wxLogStatus("");
    TransferDataFromWindow();
    wxLogStatus("Converting...");
    const wxDateTime start = wxDateTime::Now();
    DoConvert();
    if (DoReportCancelled())
        return;
    DoFinishCommand(start);
}

bool MainFrame::DoReportCancelled()
{
    if (m_cancelled)
        wxLogStatus("Cancelled.");
    return m_cancelled;
}

void MainFrame::DoFinishCommand(const wxDateTime& start)
{
    if (IsLongWork(start, wxDateTime::Now()))
        DoNotify("Conversion complete.", wxICON_INFORMATION, 5);
    wxBell();
    wxLogStatus("Done.");
}

void MainFrame::DoFindChooserFolder()
{
    if (m_lastFolder.empty())
        m_lastFolder = wxFileName::GetCwd();
    m_lastFolder = mwFileCommon::GetExistingFolder(m_lastFolder);
}

void MainFrame::OnSave(wxCommandEvent& event)
{
    if (DoAfterReturn(event))
        return;
    m_commandFocus = FindFocus();
    wxLogStatus("");
    TransferDataFromWindow();
    DoFindChooserFolder();
    wxString path;
    if (mwFileCommon::SelectOutputFile(this, m_lastFolder, kAllFiles, path, wxString()) != wxID_OK)
        return;

    wxLogStatus("Converting...");
    const wxDateTime start = wxDateTime::Now();
    if (m_sourceType == SourceFileName)
    {
        // One pass: the file is converted as it is written, and its result never held whole.
        DoSaveConvertedFile(path);
    }
    else
    {
        const bool converted = DoConvert();
        if (DoReportCancelled())
            return;
        wxBeginBusyCursor(&MainApp::Get().m_busyCursor);
        wxLogStatus("Saving File...");
        // After a failed conversion there is nothing to save, and the user's file stays as it
        // was.
        if (converted)
            DoSaveFile(path);
        wxEndBusyCursor();
    }
    if (DoReportCancelled())
        return;
    DoFinishCommand(start);
}

void MainFrame::DoRunWriter(quorvane::SafeFileWriter& writer, const wxString& path)
{
    LongWork work(this, "Saving " + wxFileName(path).GetFullName(), m_commandFocus);
    while (!writer.Step())
    {
        if (!work.Continue(writer.Done(), writer.Total()))
        {
            m_cancelled = true;
            break;
        }
    }
    // Cancelled: the old file is put back as it was, or the error says where it is kept.
    if (m_cancelled)
        writer.Cancel();
    else
        writer.Commit();
}

void MainFrame::DoSaveConvertedFile(const wxString& path)
{
    wxBeginBusyCursor(&MainApp::Get().m_busyCursor);
    TransferDataFromWindow();
    DoDiscardResult();
    m_cancelled = false;
    // After a failed check there is nothing to save, and the user's file stays as it was.
    const bool readable = CheckInputFile();
    wxLogStatus("Saving File...");
    try
    {
        const std::optional<std::string> name = FileSystemName(path);
        if (!name || name->empty())
            throw quorvane::WriteError("the file name cannot be written on this system.");
        const quorvane::Converter converter(m_conversionType, LineLength());
        if (readable)
        {
            quorvane::ConversionSource source(converter, FileSystemName(m_fileName).value_or(""),
                                              quorvane::kFileDisplayLimit);
            quorvane::SafeFileWriter writer(*name, source);
            DoRunWriter(writer, path);
            if (!m_cancelled)
            {
                m_outputData = source.TakePreview();
                m_outputText = quorvane::DisplayText(m_outputData, converter.IsEncoding(),
                                                     quorvane::kFileDisplayLimit);
            }
        }
    }
    catch (const quorvane::ReadError& e)
    {
        DoDiscardResult();
        wxLogError("Error - %s:\n%s", wxString(e.what()), m_fileName);
    }
    catch (const std::exception& e)
    {
        // The library's errors and ours alike; CryptoPP::Exception's what() is its text.
        DoDiscardResult();
        wxLogError("Error: %s", wxString(e.what()));
    }
    TransferDataToWindow();
    wxEndBusyCursor();
}

void MainFrame::DoSaveFile(const wxString& path)
{
    // The writer holds the result while it works, so nothing can free it under the writer; it
    // comes back afterwards, whatever happened.
    std::unique_ptr<quorvane::SafeFileWriter> writer;
    try
    {
        const std::optional<std::string> name = FileSystemName(path);
        if (!name || name->empty())
            throw quorvane::WriteError("the file name cannot be written on this system.");
        writer = std::make_unique<quorvane::SafeFileWriter>(*name, std::move(m_outputData));
        DoRunWriter(*writer, path);
    }
    catch (const std::exception& e)
    {
        // The library's errors and ours alike; CryptoPP::Exception's what() is its text.
        wxLogError("Error: %s", wxString(e.what()));
    }
    if (writer)
        m_outputData = writer->TakeData();
}

void MainFrame::OnBrowse(wxCommandEvent& event)
{
    if (DoAfterReturn(event))
        return;
    wxLogStatus("");
    TransferDataFromWindow();
    DoFindChooserFolder();
    if (mwFileCommon::SelectInputFile(this, m_lastFolder, kAllFiles, m_fileName,
                                      "Select Input File...") == wxID_OK)
    {
        DoDiscardResult();
        TransferDataToWindow();
    }
}

void MainFrame::OnUpdateConvert(wxUpdateUIEvent& event)
{
    // The members are kept in step where the boxes change (typing, conversions, Browse...);
    // copying the boxes here would cost megabytes on every idle cycle.
    const bool enable = (m_sourceType == SourceString && !m_sourceText.empty()) ||
                        (m_sourceType == SourceFileName && !m_fileName.empty());
    m_buttonConvert->Enable(enable);
    event.Skip();
}

void MainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    const int id = event.GetId();
    bool enable = true;
    if (id == ID_BROWSE || id == ID_FILE_NAME)
        enable = m_sourceType == SourceFileName;
    else if (id == ID_SOURCE_TEXT)
        enable = m_sourceType == SourceString;
    else if (id == ID_COPY)
        enable = !m_outputText.empty();
    else if (id == ID_SAVE_FILE)
        enable = !m_outputData.empty() || (m_sourceType == SourceFileName && !m_fileName.empty());
    else if (id == ID_LINE_NONE || id == ID_LINE_64 || id == ID_LINE_76)
        enable = IsEncoding();
    if (wxWindow* control = FindWindow(id))
        control->Enable(enable);
    event.Skip();
}

void MainFrame::OnAbout(wxCommandEvent& event)
{
    if (DoAfterReturn(event))
        return;
    wxLogStatus("");
    const MainApp& app = MainApp::Get();
    AboutDialog about(this, app.m_programName, app.m_versionText, app.m_legalText,
                      app.m_licenceText, app.m_buildSuffix, app.m_extraNotice);
    about.ShowModal();
}

bool MainFrame::DoAfterReturn(wxCommandEvent& event)
{
    if (m_runningPutOff)
    {
        // Taken at once: a press that arrives while the dialog is open is put off again.
        m_runningPutOff = false;
        return false;
    }
    // A second press before the first one's dialog has opened adds nothing.
    if (!m_putOff)
    {
        m_putOff = true;
        CallAfter(
            [this, later = wxCommandEvent(event)]() mutable
            {
                m_putOff = false;
                m_runningPutOff = true;
                ProcessWindowEvent(later);
                m_runningPutOff = false;
            });
    }
    return true;
}

void MainFrame::OnDropFiles(wxDropFilesEvent& event)
{
    wxLogStatus("");
    if (event.GetNumberOfFiles() < 1)
        return;
    // Several files: the first is taken, as a chooser that picks one would.
    const wxString path = event.GetFiles()[0];
    const quorvane::FileKind kind = mwFileCommon::Kind(path);
    if (kind == quorvane::FileKind::Folder)
    {
        wxLogError("Error - A folder cannot be converted, only a file:\n%s", path);
        return;
    }
    if (kind != quorvane::FileKind::File)
    {
        wxLogError("Error - Only files can be dropped here:\n%s", path);
        return;
    }

    TransferDataFromWindow();
    m_radioSourceFile->SetValue(true);
    m_sourceType = SourceFileName;
    m_fileName = path;
    m_lastFolder = wxFileName(path).GetPath();
    DoDiscardResult();
    TransferDataToWindow();
}
