/*
 * Builds the About box once, in the constructor, and lets it close in one of two ways. The
 * constructor stores the caller's texts first, because BuildContent reads them to create the
 * labels; it then lays out everything on one image panel and fits the dialog around it.
 * OnInitDialog looks at m_autoClose when the dialog is shown, so a caller can still choose the
 * splash form after construction. In that form the timer ends the modal loop through OnTimer;
 * otherwise the OK button does.
 */
#include "about/AboutDialog.h"

#include "about/TransparentStaticText.h"
#include "about/wxImagePanel.h"
#include "app/Version.h"
#include "common/WindowIds.h"
#include "resources/ResourceImages.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/timer.h>

namespace
{

const wxString kMakerLine = "by MARROWICK SOFTWARE";
const wxString kWebAddress = "www.marrowick.example";

const wxColour kYellow(255, 255, 0);
const wxColour kOliveYellow(200, 200, 0);
const wxColour kAzure(0, 128, 255);
const wxColour kGreen(0, 187, 85);

// Makes one label as a child of parent, which owns it from then on. SetFont resizes the label to
// its text, so the caller can put it straight into a sizer without giving a size.
TransparentStaticText* NewLabel(wxWindow* parent, const wxString& text, long style,
                                const wxColour& colour, int points, wxFontWeight weight)
{
    auto* label = new TransparentStaticText(parent, wxID_ANY, text, wxDefaultPosition,
                                            wxDefaultSize, style, wxStaticTextNameStr);
    label->SetForegroundColour(colour);
    label->SetFont(wxFont(points, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, weight, false,
                          "MS Sans Serif", wxFONTENCODING_DEFAULT));
    return label;
}

} // namespace

wxBEGIN_EVENT_TABLE(AboutDialog, wxDialog)
    EVT_INIT_DIALOG(AboutDialog::OnInitDialog)
    EVT_TIMER(ID_ABOUT_TIMER, AboutDialog::OnTimer)
wxEND_EVENT_TABLE()

AboutDialog::AboutDialog(wxWindow* parent, wxString programName, wxString versionText,
                         wxString legalText, wxString licenceText, wxString buildSuffix,
                         wxString extraNotice)
    : m_autoClose(false), m_versionLabel(nullptr), m_legalLabel(nullptr), m_licenceLabel(nullptr),
      m_buildLabel(nullptr), m_panel(nullptr), m_timer(nullptr), m_buttonOK(nullptr)
{
    // The base was default-constructed, so there is no window until this call; the panel made in
    // BuildContent needs one as its parent.
    Create(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
           "dialog");

    // The suffix is joined on without a separator: "-beta" would give a line ending in
    // "-unicode-beta".
    m_buildText = wxString("  Build: ") + quorvane::kPlatformName + "-unicode";
    if (!buildSuffix.empty())
        m_buildText += buildSuffix;
    m_versionText = versionText;
    m_legalText = legalText;
    m_licenceText = licenceText;
    m_extraNotice = extraNotice;

    BuildContent();
    SetIcons(ResourceImages::Icons("programicon"));
    SetTitle("About " + programName + "...");
    m_timer = new wxTimer(this, ID_ABOUT_TIMER);
    m_autoClose = false;
}

AboutDialog::~AboutDialog()
{
    // Deleting the timer also stops it, so it cannot fire at a dialog that is gone. After OnTimer
    // has run the pointer is null and this does nothing.
    delete m_timer;
    m_timer = nullptr;
    // Deleting a child window takes it off its parent's list, so the base destructor, which
    // deletes the remaining children, does not meet these labels again.
    for (TransparentStaticText** label :
         {&m_licenceLabel, &m_versionLabel, &m_legalLabel, &m_buildLabel})
    {
        delete *label;
        *label = nullptr;
    }
}

void AboutDialog::BuildContent()
{
    auto* dialogSizer = new wxBoxSizer(wxHORIZONTAL);
    // The pictures, labels and button are all children of this panel, not of the dialog, so its
    // picture lies behind them. The outer sizer only makes the panel fill the dialog.
    m_panel = new wxImagePanel(this);
    dialogSizer->Add(m_panel, 1, wxEXPAND | wxALL, 0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // Two columns and as many rows as needed, filled in the order of the Add calls: program icon
    // and version lines, then logo and maker lines. Moving an Add call moves its cell.
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->SetFlexibleDirection(wxBOTH);
    // FromDIP turns a size for a standard screen into the window's own units: on Windows at 150%
    // scaling, 10 becomes 15.
    column->Add(grid, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP | wxRIGHT, FromDIP(10));

    auto* picture = new wxStaticBitmap(m_panel, wxID_ANY, ResourceImages::Bundle("programiconbmp"),
                                       wxDefaultPosition, wxDefaultSize, 0);
    picture->SetMinSize(FromDIP(wxSize(32, 32)));
    grid->Add(picture, 0, wxALIGN_CENTRE | wxALL, FromDIP(15));

    auto* versionColumn = new wxBoxSizer(wxVERTICAL);
    m_versionLabel =
        NewLabel(m_panel, m_versionText, wxTRANSPARENT_WINDOW, kYellow, 10, wxFONTWEIGHT_BOLD);
    versionColumn->Add(m_versionLabel, 0, wxTOP, FromDIP(5));
    m_buildLabel =
        NewLabel(m_panel, m_buildText, wxTRANSPARENT_WINDOW, kOliveYellow, 6, wxFONTWEIGHT_NORMAL);
    versionColumn->Add(m_buildLabel, 0, wxTOP, FromDIP(4));
    grid->Add(versionColumn, 0, wxALL, FromDIP(10));

    auto* logo = new wxStaticBitmap(m_panel, wxID_ANY, ResourceImages::Bundle("moonmark"),
                                    wxDefaultPosition, wxDefaultSize, 0);
    logo->SetMinSize(FromDIP(wxSize(60, 62)));
    grid->Add(logo, 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT, FromDIP(20));

    auto* makerColumn = new wxBoxSizer(wxVERTICAL);
    makerColumn->Add(
        NewLabel(m_panel, kMakerLine, wxTRANSPARENT_WINDOW, kAzure, 8, wxFONTWEIGHT_NORMAL), 0,
        wxBOTTOM, FromDIP(5));
    makerColumn->Add(
        NewLabel(m_panel, kWebAddress, wxTRANSPARENT_WINDOW, kAzure, 8, wxFONTWEIGHT_NORMAL), 0,
        wxBOTTOM, FromDIP(5));
    m_legalLabel =
        NewLabel(m_panel, m_legalText, wxTRANSPARENT_WINDOW, kAzure, 8, wxFONTWEIGHT_NORMAL);
    makerColumn->Add(m_legalLabel, 0, wxBOTTOM, 0);
    grid->Add(makerColumn, 1, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(15));

    // The alignment bits are read back from the window style when the label paints itself; they
    // centre the text within the width that wxEXPAND gives it.
    const long centred = wxTRANSPARENT_WINDOW | wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL;
    // An empty notice gets no label at all, so it leaves no blank row or border above the licence
    // text.
    if (!m_extraNotice.empty())
        column->Add(NewLabel(m_panel, m_extraNotice, centred, kAzure, 8, wxFONTWEIGHT_NORMAL), 1,
                    wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(5));
    m_licenceLabel = NewLabel(m_panel, m_licenceText, centred, kGreen, 8, wxFONTWEIGHT_NORMAL);
    column->Add(m_licenceLabel, 1, wxEXPAND | wxALL, FromDIP(10));

    auto* buttons = new wxStdDialogButtonSizer;
    // With the stock ID the toolkit supplies the caption, and the dialog's default handling of
    // wxID_OK closes it, so the event table needs no entry for the button.
    m_buttonOK = new wxButton(m_panel, wxID_OK, wxString(), wxDefaultPosition, wxDefaultSize, 0);
    buttons->AddButton(m_buttonOK);
    // Realize arranges the buttons added so far in the platform's order, so it must follow
    // AddButton.
    buttons->Realize();
    column->Add(buttons, 1, wxALIGN_CENTRE_HORIZONTAL | wxALL, FromDIP(10));

    m_panel->SetBitmap(ResourceImages::Bundle("aboutback"));
    // Stretched, the picture follows whatever size the texts require, so longer texts enlarge the
    // box without leaving bare edges.
    m_panel->SetStretch(true);

    // Sizes are settled from the inside out: the panel is fitted to its column first, then the
    // dialog to the panel. Each window owns the sizer set on it, nested ones included.
    m_panel->SetSizer(column);
    m_panel->Layout();
    column->Fit(m_panel);
    SetSizer(dialogSizer);
    Layout();
    dialogSizer->Fit(this);
}

void AboutDialog::OnInitDialog(wxInitDialogEvent& event)
{
    if (m_autoClose)
    {
        // Hiding the button does not refit the dialog, which keeps the size computed with the
        // button in place.
        m_buttonOK->Hide();
        Centre(wxCENTRE_ON_SCREEN);
        m_timer->StartOnce(1000);
    }
    // Skipping lets the base class do its own dialog initialisation as well.
    event.Skip();
}

// Runs only in the splash form, since nothing else starts the timer. The pointer is cleared so
// that the destructor does not delete the timer twice, and ShowModal returns wxID_OK, just as it
// does for the button.
void AboutDialog::OnTimer(wxTimerEvent& event)
{
    m_timer->Stop();
    delete m_timer;
    m_timer = nullptr;
    EndDialog(wxID_OK);
    event.Skip();
}
