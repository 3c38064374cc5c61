/*
 * Maps a media layer error code to a fixed English text; the strings are literals, so callers must
 * not free them.
 */
#include "ndx_error.h"

const char* NDX_ErrorText(int code) {
    switch (code) {
        case NDXERR_OK: return "No error";
        case NDXERR_CREATEDD: return "Error creating directdraw";
        case NDXERR_CREATEPRIMARY: return "Error creating primary surface";
        case NDXERR_BADFILE: return "File not found / Bad file";
        case NDXERR_NOTBMP: return "Not a valid BMP file";
        default: return "Unknown error";
    }
}
