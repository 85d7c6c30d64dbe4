/* The public header compiles as strict C99 and its functions link. */
#include <stdio.h>
#include <string.h>

#include "kv9cosys.h"

static int quiet_box(void *user, const char *text, const char *caption, int icon, int buttons) {
    (void)user;
    (void)text;
    (void)caption;
    (void)icon;
    (void)buttons;
    return KV9_ANSWER_OK;
}

int main(void) {
    KV9_UI_BACKEND ui;
    ZEL_COSYS cs;
    memset(&ui, 0, sizeof ui);
    ui.messageBox = quiet_box;
    Kv9SetUiBackend(&ui);
    CoSysSetPaths("", "");
    memset(&cs, 0, sizeof cs);
    if (sizeof cs.Id != 21 || sizeof cs.UserCoordSystem != 20 || sizeof cs.Skt.GeoideFilename != 301) {
        puts("record widths differ from the catalogue's");
        return 1;
    }
    Kv9SetUiBackend(NULL);
    return 0;
}
