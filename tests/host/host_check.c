/* A host application of the library as a Windows or Linux program would be
 * written: the public header only, the library loaded as a DLL or shared
 * object. It prints what it reads and computes, one fact a line, so the same
 * program built for both systems can be compared line by line:
 *   host_check SYS-FOLDER DATA-FOLDER
 * The Data folder should be a fresh copy: the program saves into it. */
#include <stdio.h>
#include <string.h>

#include "kv9cosys.h"

static const double kDegree = 0.017453292519943295; /* pi / 180 */

/* Messages the library would show a user, printed instead. */
static int print_box(void *user, const char *text, const char *caption, int icon, int buttons) {
    (void)user;
    (void)icon;
    (void)buttons;
    printf("message: %s: %s\n", caption ? caption : "", text ? text : "");
    return KV9_ANSWER_OK;
}

static void print_system(const char *id) {
    ZEL_COSYS *cs = CoSysCreate();
    vCoSysSetID(cs, id);
    if (!CoSysRead(cs)) {
        printf("system %s: not read\n", id);
    } else {
        printf("system %s: %s; datum %s (a %.3f, 1/f %.9f, EPSG %d); projection %s; central meridian %.9f deg; "
               "scale %.10f; false easting %.3f; EPSG %d\n",
               sCoSysGetID(cs), sCoSysGetName(cs), sCoSysGetDatumID(cs), dCoSysGetDatumAMajor(cs),
               dCoSysGetDatumACompr(cs), iCoSysGetDatumEPSG(cs), sCoSysGetProjectionID(cs),
               dCoSysGetRefLongitude(cs) / kDegree, dCoSysGetScale(cs), cs->ShiftE, iCoSysGetEPSG(cs));
    }
    CoSysClose(cs);
}

static void print_projection(const char *id, double latitude, double longitude) {
    ZEL_COSYS *cs = CoSysCreate();
    ZEL_XY grid = {0, 0};
    double lat = 0, lon = 0;
    vCoSysSetID(cs, id);
    if (CoSysRead(cs) && boCoSysFromDecimalLatitudeLongitude(cs, latitude, longitude, &grid)) {
        vCoSysCalcLatitudeLongitude(cs, &grid, &lat, &lon);
        printf("%s: %.6f N %.6f E is E %.4f N %.4f; back %.9f N %.9f E\n", id, latitude, longitude, grid.x, grid.y,
               lat / kDegree, lon / kDegree);
    } else {
        printf("%s: %.6f N %.6f E not projected\n", id, latitude, longitude);
    }
    CoSysClose(cs);
}

static void print_sheet(const char *id, double scale, double easting, double northing) {
    ZEL_COSYS *cs = CoSysCreate();
    char name[64] = "";
    vCoSysSetID(cs, id);
    if (CoSysRead(cs) && boCoSysGetSheetName(cs, scale, easting, northing, name, (int)sizeof name))
        printf("%s: sheet 1:%.0f at E %.1f N %.1f is %s\n", id, scale, easting, northing, name);
    else
        printf("%s: no sheet 1:%.0f at E %.1f N %.1f\n", id, scale, easting, northing);
    CoSysClose(cs);
}

static void print_transformation(const char *id, double x, double y, double h) {
    ZEL_TRANS *t = pTransCreate();
    double outX = 0, outY = 0, outH = 0, status = 0;
    vTransSetId(t, id);
    if (!boTransRead(t))
        printf("%s: not read: %s\n", id, sTransGetLastError());
    else if (boTransTransformCoords(t, "p1", x, y, h, &outX, &outY, &outH, &status))
        printf("%s: %.3f %.3f %.3f is %.4f %.4f %.4f\n", id, x, y, h, outX, outY, outH);
    else
        printf("%s: %.3f %.3f %.3f failed: %s\n", id, x, y, h, sTransGetLastError());
    vTransClose(t);
}

int main(int argc, char **argv) {
    KV9_UI_BACKEND ui;
    char id[64], name[128];
    int count = 0;
    ZEL_COSYS *cs, *copy;
    if (argc != 3) {
        fprintf(stderr, "usage: host_check SYS-FOLDER DATA-FOLDER\n");
        return 2;
    }
    memset(&ui, 0, sizeof ui);
    ui.messageBox = print_box;
    Kv9SetUiBackend(&ui);
    CoSysSetPaths(argv[1], argv[2]);
    vTransSetPaths(argv[1], argv[2]);

    /* Catalogue reads: every system in file order, the first few by name. */
    if (boCoSysFirst(id, (int)sizeof id, name, (int)sizeof name)) {
        do {
            if (count < 5) printf("catalogue: %s = %s\n", id, name);
            ++count;
        } while (boCoSysNext(id, (int)sizeof id, name, (int)sizeof name));
    }
    printf("catalogue: %d horizontal systems\n", count);
    print_system("EUR89 32");
    print_system("NGO III");

    /* Projections, there and back. */
    print_projection("EUR89 32", 60, 9);
    print_projection("EUR89 33", 69.65, 18.95);
    print_projection("NTM10", 59.9, 10.75);

    /* Sheet names. */
    print_sheet("EUR89 33", 10000, 600000, 6650000);
    print_sheet("EUR89 32", 50000, 597000, 6645000);

    /* A save into the Data folder: a copy of a system under a new Id, read back. */
    cs = CoSysCreate();
    copy = CoSysCreate();
    vCoSysSetID(cs, "EUR89 32");
    if (CoSysRead(cs)) {
        CoSysClone(copy, cs);
        vCoSysSetID(copy, "HOST 32");
        vCoSysSetName(copy, "Saved by the host check");
        CoSysSave(copy);
    }
    CoSysClose(cs);
    CoSysClose(copy);
    printf("saved: HOST 32 %s\n", boCoSysFindName("HOST 32", name, (int)sizeof name, 0) ? name : "missing");
    print_system("HOST 32");

    /* A PROJ and a plane transformation. */
    print_transformation("EUR32-NTM10 PROJ", 597000, 6645000, 100);
    print_transformation("NGO3-EUR32 Oslo", 1500, 212000, 0);
    return 0;
}
