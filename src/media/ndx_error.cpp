#include "ndx_error.h"

const char* NDX_ErrorText(int code) {
    switch (code) {
        case NDXERR_OK: return "No error";
        case NDXERR_CREATEDD: return "Error creating directdraw";
        case NDXERR_SETCOOPLEVEL: return "Error setting cooperative level";
        case NDXERR_CREATEPRIMARY: return "Error creating primary surface";
        case NDXERR_BADFILE: return "File not found / Bad file";
        case NDXERR_NOTBMP: return "Not a valid BMP file";
        case NDXERR_CREATECLIPPER: return "Error creating clipper";
        default: return "Unknown error";
    }
}
