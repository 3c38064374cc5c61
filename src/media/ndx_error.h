#pragma once
// Error codes of the media layer and their texts, as the player sees them.

enum NDX_Error {
    NDXERR_OK = 0,
    NDXERR_CREATEDD = 1,       // the display could not be opened
    NDXERR_CREATEPRIMARY = 4,  // no surface to show the view on
    NDXERR_BADFILE = 12,       // file missing or unreadable
    NDXERR_NOTBMP = 24,        // not an 8- or 24-bit BMP
};

// The text shown for an error code; unknown codes get a generic text.
const char* NDX_ErrorText(int code);
