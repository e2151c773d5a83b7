#pragma once

#include <wx/defs.h>
#include <wx/utils.h>

// Window identifiers, taken from the toolkit's allocator at static initialisation. They are
// inline variables in this one header so that their order is fixed and every event table that
// includes it sees them initialised first. The event tables rely on two unbroken ranges:
// ID_SOURCE_STRING..ID_LINE_76 (the radio buttons) and ID_BROWSE..ID_LINE_76.
inline const wxWindowID ID_ABOUT_TIMER = wxNewId();

inline const wxWindowID ID_STATUSBAR = wxNewId();
inline const wxWindowID ID_BROWSE = wxNewId();
inline const wxWindowID ID_COPY = wxNewId();
inline const wxWindowID ID_SAVE_FILE = wxNewId();
inline const wxWindowID ID_SOURCE_TEXT = wxNewId();
inline const wxWindowID ID_FILE_NAME = wxNewId();
inline const wxWindowID ID_SOURCE_STRING = wxNewId();
inline const wxWindowID ID_SOURCE_FILE = wxNewId();
inline const wxWindowID ID_TO_BASE64 = wxNewId();
inline const wxWindowID ID_TO_BASE64URL = wxNewId();
inline const wxWindowID ID_FROM_BASE64 = wxNewId();
inline const wxWindowID ID_FROM_BASE64URL = wxNewId();
inline const wxWindowID ID_LINE_NONE = wxNewId();
inline const wxWindowID ID_LINE_64 = wxNewId();
inline const wxWindowID ID_LINE_76 = wxNewId();
inline const wxWindowID ID_LAST = wxNewId();

// The next multiple of 16 above ID_LAST.
inline const wxWindowID ID_ABOUT_SYSMENU = ((ID_LAST + 16) / 16) * 16;
