/*
 * Both edit runners open no window and return 0.
 */
#include "dialogs/trans_edit_common.h"
intptr_t RunSktEdit(HDLG, TransEdit &, int) { return 0; }
intptr_t RunGtransEdit(HDLG, TransEdit &) { return 0; }
