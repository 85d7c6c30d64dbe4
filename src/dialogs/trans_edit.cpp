#include "dialogs/trans_edit.h"

bool TransHasEditDlg(int typeCode, bool height) {
    if (height) return typeCode == 102 || typeCode == 103 || typeCode == 106;
    switch (typeCode) {
    case 1: case 2: case 3: case 7: case 101: case 102: case 103: case 104: case 105:
        return true;
    default:
        return false;
    }
}

// Until each type's dialog exists the record is left as given.
intptr_t RunTransEditDlg(HDLG, ZEL_TRANS *, bool) { return 0; }
