// Every exported function that takes a buffer and its size, with sizes 0
// and 1 and null pointers, and every exported function given a null record:
// no crash, no write past the buffer, a null buffer answered like a full one,
// and the failure value where the function has one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kv9cosys.h"
#include "platform/ini.h"
#include "platform/ui.h"
#include "test_support.h"

namespace {

// Sets up what each test in this file runs against: library paths, a message-recording UI, one
// open record of each kind, and scratch variables for output arguments. The table rows are lambdas
// without captures, so anything a row needs beyond literals and its own buffers reaches it through
// a Fixture reference. The records are raw pointers that the destructor closes, so a Fixture must
// not be copied, and a row must not close one of its records, or it would be closed twice.
struct Fixture {
    Fixture() : scoped(ui) {
        // Members are initialised before this body runs, so the data folder exists and the UI is
        // already in place when the paths are handed over. The two setters cover the coordinate
        // system functions and the transformation functions separately, and both must be given the
        // same pair of folders.
        CoSysSetPaths(DeliveredSysFolder().c_str(), data.path().c_str());
        vTransSetPaths(DeliveredSysFolder().c_str(), data.path().c_str());
        // Comes after the path change and before the first read, so that the records read below
        // are not answered from entries cached under the paths of an earlier fixture.
        IniDropCache();
        // The id has to be set before the read, because CoSysRead is given nothing but the record
        // and finds its entry by the id stored there. The vertical record follows the same two
        // steps. The geoid, reference system and transformation records are only created, never
        // read, so rows using them work on freshly created ones.
        vCoSysSetID(cs, "NGO I");
        CoSysRead(cs);
        vCoSysVerSetID(ver, "EGM96");
        CoSysVerRead(ver);
        // Last step on purpose: messages raised while the records were being read are dropped, so
        // the dialog test, which expects an empty list, sees only what its own row caused.
        ui.messages.clear();
    }
    ~Fixture() {
        // The records are closed in the body, while the paths, the scripted UI and the data folder
        // are all still in place. The members themselves are destroyed only after the body has
        // finished.
        CoSysClose(cs);
        CoSysVerClose(ver);
        CoSysGeoideClose(geo);
        CoSysRefSysClose(ref);
        vTransClose(tr);
        // The paths belong to the library and not to this object, so they would outlive the
        // fixture. They are replaced here so that a later test does not go on using the folder of
        // this fixture's data member, which is destroyed right after this body.
        CoSysSetPaths("", "");
        vTransSetPaths("", "");
    }
    // Declaration order matters from here on. Members are built top to bottom and destroyed bottom
    // to top, so the folder is the first to exist and the last to go.
    TempDir data;
    ScriptedUi ui;
    // Must stay below ui, which it is constructed from. That order also makes it go away before ui
    // does, so it never refers to a destroyed object.
    ScopedUi scoped;
    // Created through default initialisers, so all five exist before the constructor body sets ids
    // and reads. Each create call here has its matching close call in the destructor; a new record
    // type needs both.
    ZEL_COSYS *cs = CoSysCreate();
    ZEL_COSYS_VER *ver = CoSysVerCreate();
    ZEL_GEOIDE *geo = CoSysGeoideCreate();
    ZEL_REFSYS *ref = CoSysRefSysCreate();
    ZEL_TRANS *tr = pTransCreate();
    // From here down is scratch space for the null record rows, which need somewhere valid to
    // point their output arguments. Rows often pass the same variable several times, for example
    // &f.d for three outputs, so the values left here mean nothing and no test reads them.
    char buf[256] = {};
    double d = 0;
    int i = 0;
    ZEL_XY xy{};
    ZEL_XYZ xyz{};
    ZEL_BOX box{};
    // Three elements because vCoSys2Math takes its user coordinates as an array, while its result
    // goes to an XYZ record.
    double user[3] = {};
};

// One exported function that fills a caller's buffer, wrapped so that functions with different
// parameters can be driven by the same loop.
struct BufferRow {
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Both buffers
    // are given the same size. Functions with a single output leave second unused, and its bytes
    // then simply stay as the test filled them. The answer is widened to long so that all rows can
    // be compared alike.
    long (*call)(Fixture &f, char *buf, char *second, int size);
    // The default lets ordinary rows leave this out. Only the two rows that produce WKT set it,
    // and for them a null buffer must give 0 at each size tried, even though the same call with a
    // full buffer may succeed.
    bool nullFails = false; // documented: fails for a null buffer; else answers as with a full one
};

// Each function goes through two passes: first with small real buffers, to see where it writes,
// then with null buffers, to see what it answers. The first pass ignores the answers and the
// second ignores the contents.
TEST(ExportedFunctions, BuffersOfSizeZeroAndOneAndNullPointers) {
    // To add a function, write a lambda that passes buf and size on unchanged; any fixed size or
    // local buffer inside it would defeat the checks below. A function without a return value uses
    // the comma operator to yield 0, as the geoid model row does, so its null and full answers are
    // equal and only the writes are really tested.
    const BufferRow rows[] = {
        {"boCoSysFirst", [](Fixture &, char *buf, char *second, int size) { return static_cast<long>(boCoSysFirst(buf, size, second, size)); }},
        // Next from a fixed place (after First), so that the answers compared do not depend on how many entries the catalogue has
        {"boCoSysNext", [](Fixture &, char *buf, char *second, int size) { boCoSysFirst(nullptr, 0, nullptr, 0); return static_cast<long>(boCoSysNext(buf, size, second, size)); }},
        {"boCoSysVerFirst", [](Fixture &, char *buf, char *second, int size) { return static_cast<long>(boCoSysVerFirst(buf, size, second, size)); }},
        {"boCoSysVerNext", [](Fixture &, char *buf, char *second, int size) { boCoSysVerFirst(nullptr, 0, nullptr, 0); return static_cast<long>(boCoSysVerNext(buf, size, second, size)); }},
        {"boCoSysFindName", [](Fixture &, char *buf, char *, int size) { return static_cast<long>(boCoSysFindName("NGO I", buf, size, 0)); }},
        {"boCoSysFindIdByEPSGId", [](Fixture &, char *buf, char *, int size) { return static_cast<long>(boCoSysFindIdByEPSGId("27391", buf, size)); }},
        {"boCoSysFindIdByNationalId", [](Fixture &, char *buf, char *, int size) { return static_cast<long>(boCoSysFindIdByNationalId("1", buf, size)); }},
        {"boCoSysVerFindIdByEPSGId", [](Fixture &, char *buf, char *, int size) { return static_cast<long>(boCoSysVerFindIdByEPSGId("5941", buf, size)); }},
        {"boCoSysVerFindIdByNationalId", [](Fixture &, char *buf, char *, int size) { return static_cast<long>(boCoSysVerFindIdByNationalId("X", buf, size)); }},
        {"vCoSysVerGetGeoideModelInfo", [](Fixture &f, char *buf, char *, int size) { return static_cast<long>((vCoSysVerGetGeoideModelInfo(f.ver, buf, size), 0)); }},
        {"boCoSysGetEsriWKTFromEPSG", [](Fixture &, char *buf, char *, int size) { return static_cast<long>(boCoSysGetEsriWKTFromEPSG(4326, buf, size)); }, true},
        {"boCoSysGetEsriWKT", [](Fixture &f, char *buf, char *, int size) { return static_cast<long>(boCoSysGetEsriWKT(f.cs, buf, size)); }, true},
        {"boCoSysGetSheetName", [](Fixture &f, char *buf, char *, int size) { return static_cast<long>(boCoSysGetSheetName(f.cs, 0.0002, 100000, 200000, buf, size)); }},
    };
    // The trace adds the row's name to a failure message. Without it the shared expectations below
    // would not tell which function failed, since all rows report the same source lines.
    for (const BufferRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so that a record changed by one function cannot influence the
        // next. This does not reset positions the library keeps itself, which is why the rows for
        // the Next functions call First on their own.
        Fixture f;
        // These are the edges of a terminated text: 0 leaves no room for anything, 1 has room for
        // the terminator alone, and 2 holds one character and the terminator.
        for (int size : {0, 1, 2}) {
            // The arrays are larger than the largest size announced, so a small overrun lands in
            // bytes that belong to the test and can be inspected. With size 2 there are six such
            // guard bytes in each array.
            char a[8], b[8];
            // The filler marks bytes nobody has written. It is set again for each size, since a
            // text left from the previous size would otherwise look like a fresh write.
            std::memset(a, '#', sizeof a);
            std::memset(b, '#', sizeof b);
            row.call(f, a, b, size);
            // Starts at the first byte the function was not allowed to touch. For size 1 that
            // means indices 1 to 7 must still hold the filler, and for size 0 all eight must. The
            // row's size is known to be non-negative, so the cast does not change it.
            for (size_t k = static_cast<size_t>(size); k < sizeof a; ++k) {
                EXPECT_EQ(a[k], '#') << "size " << size << ": written at " << k;
                EXPECT_EQ(b[k], '#') << "size " << size << ": written at " << k;
            }
            // A function may refuse a small buffer and leave it alone, so unchanged filler is
            // accepted. The strings are built with an explicit length because the buffer need not
            // contain a terminator. For size 0 both are empty and compare equal, so this holds and
            // the guard bytes above are the real test.
            bool untouched = std::string(a, static_cast<size_t>(size)) == std::string(static_cast<size_t>(size), '#');
            // The search is limited to the announced size, so a terminator placed beyond it does
            // not count. Example for size 2: the bytes 'N' and 0 pass, while 'N' and 'G' fail,
            // because a caller reading that as text would run past its buffer.
            bool terminated = std::memchr(a, '\0', static_cast<size_t>(size)) != nullptr;
            EXPECT_TRUE(untouched || terminated) << "size " << size << ": an unterminated text";
        }
        // For a null buffer the size is only a claim. 0 and 1 could be turned away by a check of
        // the size alone, but 64 announces room that does not exist, so only a check of the
        // pointer itself prevents a write there.
        for (int size : {0, 1, 64}) {
            // Left unfilled because this pass compares answers and never looks at the contents.
            char a[256], b[256];
            // The reference answer is taken again before each null call, from the same fixture, so
            // both calls start from the same setup. 256 bytes for each buffer gives the function
            // room to answer normally.
            long full = row.call(f, a, b, static_cast<int>(sizeof a));
            // A null buffer is treated as a question without a wish for the text: if the full call
            // answers 1, the null call must answer 1 as well, even for size 0. Rows marked
            // nullFails must give 0 instead, whatever the full call said.
            EXPECT_EQ(row.call(f, nullptr, nullptr, size), row.nullFails ? 0 : full) << "null buffers, size " << size;
        }
    }
}

// One call with a null record or null argument, for functions whose parameters are too different
// to share more than the fixture.
struct RecordRow {
    const char *name;
    // False for functions that return nothing, and for those whose result is not checked here,
    // such as getters and conversions. Their lambdas discard the result and return a constant 0,
    // so the test for them is that the call comes back at all.
    bool hasFailureValue; // returns 0 on failure
    // When hasFailureValue is true the lambda must return the function's own result. A function
    // returning a pointer is reduced to a comparison with nullptr, so 0 then means that a null
    // pointer came back.
    long (*call)(Fixture &f);
};

// Calls each function with a null where it expects a record, an id or an output pointer. Most rows
// only have to return; those with a failure value must also report it.
TEST(ExportedFunctions, NullRecords) {
    // Where a function takes several pointers, extra rows make only some of them null and pass
    // valid ones for the rest. With all of them null, the first check in the function would hide a
    // missing check on a later argument. For example, the row "boCoSysToEarthCentric (points
    // null)" passes a loaded f.cs, so the refusal has to come from the points. The note in
    // brackets keeps the names distinct in failure messages.
    const RecordRow rows[] = {
        {"CoSysClone", false, [](Fixture &) { CoSysClone(nullptr, nullptr); return 0L; }},
        {"CoSysClone (argument 1 null)", false, [](Fixture &f) { CoSysClone(nullptr, f.cs); return 0L; }},
        {"CoSysClone (argument 2 null)", false, [](Fixture &f) { CoSysClone(f.cs, nullptr); return 0L; }},
        {"CoSysVerClone", false, [](Fixture &) { CoSysVerClone(nullptr, nullptr); return 0L; }},
        {"CoSysVerClone (argument 1 null)", false, [](Fixture &f) { CoSysVerClone(nullptr, f.ver); return 0L; }},
        {"CoSysVerClone (argument 2 null)", false, [](Fixture &f) { CoSysVerClone(f.ver, nullptr); return 0L; }},
        {"CoSysGeoideClone", false, [](Fixture &) { CoSysGeoideClone(nullptr, nullptr); return 0L; }},
        {"CoSysGeoideClone (argument 1 null)", false, [](Fixture &f) { CoSysGeoideClone(nullptr, f.geo); return 0L; }},
        {"CoSysGeoideClone (argument 2 null)", false, [](Fixture &f) { CoSysGeoideClone(f.geo, nullptr); return 0L; }},
        {"CoSysRefSysClone", false, [](Fixture &) { CoSysRefSysClone(nullptr, nullptr); return 0L; }},
        {"CoSysRefSysClone (argument 1 null)", false, [](Fixture &f) { CoSysRefSysClone(nullptr, f.ref); return 0L; }},
        {"CoSysRefSysClone (argument 2 null)", false, [](Fixture &f) { CoSysRefSysClone(f.ref, nullptr); return 0L; }},
        {"CoSysClose", false, [](Fixture &) { CoSysClose(nullptr); return 0L; }},
        {"CoSysVerClose", false, [](Fixture &) { CoSysVerClose(nullptr); return 0L; }},
        {"CoSysGeoideClose", false, [](Fixture &) { CoSysGeoideClose(nullptr); return 0L; }},
        {"CoSysRefSysClose", false, [](Fixture &) { CoSysRefSysClose(nullptr); return 0L; }},
        {"CoSysRead", false, [](Fixture &) { (void)CoSysRead(nullptr); return 0L; }},
        {"CoSysVerRead", false, [](Fixture &) { (void)CoSysVerRead(nullptr); return 0L; }},
        {"CoSysGeoideRead", false, [](Fixture &) { (void)CoSysGeoideRead(nullptr); return 0L; }},
        {"CoSysRefSysRead", false, [](Fixture &) { (void)CoSysRefSysRead(nullptr); return 0L; }},
        {"CoSysSave", false, [](Fixture &) { CoSysSave(nullptr); return 0L; }},
        {"CoSysVerSave", false, [](Fixture &) { CoSysVerSave(nullptr); return 0L; }},
        {"CoSysGeoideSave", false, [](Fixture &) { CoSysGeoideSave(nullptr); return 0L; }},
        {"CoSysRefSysSave", false, [](Fixture &) { CoSysRefSysSave(nullptr); return 0L; }},
        {"CoSysDelete", false, [](Fixture &) { CoSysDelete(nullptr); return 0L; }},
        {"CoSysVerDelete", false, [](Fixture &) { CoSysVerDelete(nullptr); return 0L; }},
        {"CoSysGeoideDelete", false, [](Fixture &) { CoSysGeoideDelete(nullptr); return 0L; }},
        {"CoSysRefSysDelete", false, [](Fixture &) { CoSysRefSysDelete(nullptr); return 0L; }},
        {"CoSysSetCurrentCoSys", false, [](Fixture &) { (void)CoSysSetCurrentCoSys(nullptr); return 0L; }},
        {"CoSysSetCurrentCoSysVer", false, [](Fixture &) { (void)CoSysSetCurrentCoSysVer(nullptr); return 0L; }},
        {"CoSysSetCurrentGeoide", false, [](Fixture &) { (void)CoSysSetCurrentGeoide(nullptr); return 0L; }},
        {"CoSysSetCurrentRefSys", false, [](Fixture &) { (void)CoSysSetCurrentRefSys(nullptr); return 0L; }},
        {"sCoSysGetID", false, [](Fixture &) { (void)sCoSysGetID(nullptr); return 0L; }},
        {"vCoSysSetID", false, [](Fixture &) { vCoSysSetID(nullptr, "X"); return 0L; }},
        {"sCoSysGetName", false, [](Fixture &) { (void)sCoSysGetName(nullptr); return 0L; }},
        {"vCoSysSetName", false, [](Fixture &) { vCoSysSetName(nullptr, "X"); return 0L; }},
        {"sCoSysGetDatumID", false, [](Fixture &) { (void)sCoSysGetDatumID(nullptr); return 0L; }},
        {"vCoSysSetDatumID", false, [](Fixture &) { vCoSysSetDatumID(nullptr, "X"); return 0L; }},
        {"sCoSysGetDatumName", false, [](Fixture &) { (void)sCoSysGetDatumName(nullptr); return 0L; }},
        {"vCoSysSetDatumName", false, [](Fixture &) { vCoSysSetDatumName(nullptr, "X"); return 0L; }},
        {"dCoSysGetDatumAMajor", false, [](Fixture &) { (void)dCoSysGetDatumAMajor(nullptr); return 0L; }},
        {"vCoSysSetDatumAMajor", false, [](Fixture &) { vCoSysSetDatumAMajor(nullptr, 0.5); return 0L; }},
        {"dCoSysGetDatumACompr", false, [](Fixture &) { (void)dCoSysGetDatumACompr(nullptr); return 0L; }},
        {"vCoSysSetDatumACompr", false, [](Fixture &) { vCoSysSetDatumACompr(nullptr, 0.5); return 0L; }},
        {"iCoSysGetDatumEPSG", false, [](Fixture &) { (void)iCoSysGetDatumEPSG(nullptr); return 0L; }},
        {"sCoSysGetProjectionID", false, [](Fixture &) { (void)sCoSysGetProjectionID(nullptr); return 0L; }},
        {"sCoSysGetProjectionName", false, [](Fixture &) { (void)sCoSysGetProjectionName(nullptr); return 0L; }},
        {"vCoSysSetProjectionName", false, [](Fixture &) { vCoSysSetProjectionName(nullptr, "X"); return 0L; }},
        {"dCoSysGetRefLongitude", false, [](Fixture &) { (void)dCoSysGetRefLongitude(nullptr); return 0L; }},
        {"vCoSysSetRefLongitude", false, [](Fixture &) { vCoSysSetRefLongitude(nullptr, 0.5); return 0L; }},
        {"dCoSysGetRefLatitude", false, [](Fixture &) { (void)dCoSysGetRefLatitude(nullptr); return 0L; }},
        {"vCoSysSetRefLatitude", false, [](Fixture &) { vCoSysSetRefLatitude(nullptr, 0.5); return 0L; }},
        {"dCoSysGetScale", false, [](Fixture &) { (void)dCoSysGetScale(nullptr); return 0L; }},
        {"vCoSysSetScale", false, [](Fixture &) { vCoSysSetScale(nullptr, 0.5); return 0L; }},
        {"vCoSysGetShiftXYZ", false, [](Fixture &f) { vCoSysGetShiftXYZ(nullptr, &f.d, &f.d, &f.d); return 0L; }},
        {"vCoSysSetShiftXYZ", false, [](Fixture &) { vCoSysSetShiftXYZ(nullptr, 0.5, 0.5); return 0L; }},
        {"dCoSysGetDefaultGeoideH", false, [](Fixture &) { (void)dCoSysGetDefaultGeoideH(nullptr); return 0L; }},
        {"vCoSysSetDefaultGeoideH", false, [](Fixture &) { vCoSysSetDefaultGeoideH(nullptr, 0.5); return 0L; }},
        {"vCoSysSetMeanZ", false, [](Fixture &) { vCoSysSetMeanZ(nullptr, 0.5); return 0L; }},
        {"dCoSysGetMeanZ", false, [](Fixture &) { (void)dCoSysGetMeanZ(nullptr); return 0L; }},
        {"iCoSysGetEPSG", false, [](Fixture &) { (void)iCoSysGetEPSG(nullptr); return 0L; }},
        {"iCoSysGetSosiSystem", false, [](Fixture &) { (void)iCoSysGetSosiSystem(nullptr); return 0L; }},
        {"sCoSysGetNationalId", false, [](Fixture &) { (void)sCoSysGetNationalId(nullptr); return 0L; }},
        {"sCoSysGetSktDllName", false, [](Fixture &) { (void)sCoSysGetSktDllName(nullptr); return 0L; }},
        {"sCoSysGetSktGeoideFileName", false, [](Fixture &) { (void)sCoSysGetSktGeoideFileName(nullptr); return 0L; }},
        {"sCoSysVerGetID", false, [](Fixture &) { (void)sCoSysVerGetID(nullptr); return 0L; }},
        {"vCoSysVerSetID", false, [](Fixture &) { vCoSysVerSetID(nullptr, "X"); return 0L; }},
        {"sCoSysVerGetName", false, [](Fixture &) { (void)sCoSysVerGetName(nullptr); return 0L; }},
        {"sCoSysVerGetNationalId", false, [](Fixture &) { (void)sCoSysVerGetNationalId(nullptr); return 0L; }},
        {"sCoSysVerGetDatumID", false, [](Fixture &) { (void)sCoSysVerGetDatumID(nullptr); return 0L; }},
        {"iCoSysVerGetEPSG", false, [](Fixture &) { (void)iCoSysVerGetEPSG(nullptr); return 0L; }},
        {"sCoSysVerGetDatumName", false, [](Fixture &) { (void)sCoSysVerGetDatumName(nullptr); return 0L; }},
        {"iCoSysVerGetDatumEPSG", false, [](Fixture &) { (void)iCoSysVerGetDatumEPSG(nullptr); return 0L; }},
        {"sCoSysGeoideGetID", false, [](Fixture &) { (void)sCoSysGeoideGetID(nullptr); return 0L; }},
        {"vCoSysGeoideSetID", false, [](Fixture &) { vCoSysGeoideSetID(nullptr, "X"); return 0L; }},
        {"sCoSysGeoideGetName", false, [](Fixture &) { (void)sCoSysGeoideGetName(nullptr); return 0L; }},
        {"sCoSysGeoideGetFileName", false, [](Fixture &) { (void)sCoSysGeoideGetFileName(nullptr); return 0L; }},
        {"vCoSysGeoideSetFileName", false, [](Fixture &) { vCoSysGeoideSetFileName(nullptr, "X"); return 0L; }},
        {"dCoSysGeoideGetDefaultHeight", false, [](Fixture &) { (void)dCoSysGeoideGetDefaultHeight(nullptr); return 0L; }},
        {"vCoSysGeoideSetDefaultHeight", false, [](Fixture &) { vCoSysGeoideSetDefaultHeight(nullptr, 0.5); return 0L; }},
        {"iCoSysGeoideGetType", false, [](Fixture &) { (void)iCoSysGeoideGetType(nullptr); return 0L; }},
        {"sCoSysGeoideGetSktDllName", false, [](Fixture &) { (void)sCoSysGeoideGetSktDllName(nullptr); return 0L; }},
        {"sCoSysRefSysGetID", false, [](Fixture &) { (void)sCoSysRefSysGetID(nullptr); return 0L; }},
        {"vCoSysRefSysSetID", false, [](Fixture &) { vCoSysRefSysSetID(nullptr, "X"); return 0L; }},
        {"sCoSysRefSysGetDatumID", false, [](Fixture &) { (void)sCoSysRefSysGetDatumID(nullptr); return 0L; }},
        {"sCoSysRefSysGetVerDatumID", false, [](Fixture &) { (void)sCoSysRefSysGetVerDatumID(nullptr); return 0L; }},
        {"sCoSysRefSysGetGeoideID", false, [](Fixture &) { (void)sCoSysRefSysGetGeoideID(nullptr); return 0L; }},
        {"vCoSysCalcLatitudeLongitude", false, [](Fixture &f) { vCoSysCalcLatitudeLongitude(nullptr, &f.xy, &f.d, &f.d); return 0L; }},
        {"boCoSysFromLatitudeLongitude", true, [](Fixture &f) { return static_cast<long>(boCoSysFromLatitudeLongitude(nullptr, 0.5, 0.5, &f.xy)); }},
        {"boCoSysFromLatitudeLongitude3d", true, [](Fixture &f) { return static_cast<long>(boCoSysFromLatitudeLongitude3d(nullptr, 0.5, 0.5, 0.5, &f.xyz)); }},
        {"boCoSysFromDecimalLatitudeLongitude", true, [](Fixture &f) { return static_cast<long>(boCoSysFromDecimalLatitudeLongitude(nullptr, 0.5, 0.5, &f.xy)); }},
        {"boCoSysFromDecimalLatitudeLongitude3d", true, [](Fixture &f) { return static_cast<long>(boCoSysFromDecimalLatitudeLongitude3d(nullptr, 0.5, 0.5, 0.5, &f.xyz)); }},
        {"dCoSysLatitude", false, [](Fixture &) { (void)dCoSysLatitude(nullptr, 0.5); return 0L; }},
        {"dCoSysMeridianCurvRadius", false, [](Fixture &) { (void)dCoSysMeridianCurvRadius(nullptr, 0.5); return 0L; }},
        {"dCoSysNormalCurvRadius", false, [](Fixture &) { (void)dCoSysNormalCurvRadius(nullptr, 0.5); return 0L; }},
        {"dCoSysX2Math", false, [](Fixture &) { (void)dCoSysX2Math(nullptr, 0.5); return 0L; }},
        {"dCoSysX2User", false, [](Fixture &) { (void)dCoSysX2User(nullptr, 0.5); return 0L; }},
        {"dCoSysY2Math", false, [](Fixture &) { (void)dCoSysY2Math(nullptr, 0.5); return 0L; }},
        {"dCoSysY2User", false, [](Fixture &) { (void)dCoSysY2User(nullptr, 0.5); return 0L; }},
        {"dCoSysZ2Math", false, [](Fixture &) { (void)dCoSysZ2Math(nullptr, 0.5); return 0L; }},
        {"dCoSysZ2User", false, [](Fixture &) { (void)dCoSysZ2User(nullptr, 0.5); return 0L; }},
        {"vCoSys2Math", false, [](Fixture &f) { vCoSys2Math(nullptr, f.user, &f.xyz); return 0L; }},
        {"vCoSys2User", false, [](Fixture &f) { vCoSys2User(nullptr, &f.xyz, &f.d); return 0L; }},
        {"dCoSysScaleAng2Math", false, [](Fixture &) { (void)dCoSysScaleAng2Math(nullptr, 0.5); return 0L; }},
        {"dCoSysScaleAng2User", false, [](Fixture &) { (void)dCoSysScaleAng2User(nullptr, 0.5); return 0L; }},
        {"dCoSysHorAng2Math", false, [](Fixture &) { (void)dCoSysHorAng2Math(nullptr, 0.5); return 0L; }},
        {"dCoSysHorAng2User", false, [](Fixture &) { (void)dCoSysHorAng2User(nullptr, 0.5); return 0L; }},
        {"dCoSysHorDir2Math", false, [](Fixture &) { (void)dCoSysHorDir2Math(nullptr, 0.5); return 0L; }},
        {"dCoSysHorDir2User", false, [](Fixture &) { (void)dCoSysHorDir2User(nullptr, 0.5); return 0L; }},
        {"dCoSysVerAng2Math", false, [](Fixture &) { (void)dCoSysVerAng2Math(nullptr, 0.5); return 0L; }},
        {"dCoSysVerAng2User", false, [](Fixture &) { (void)dCoSysVerAng2User(nullptr, 0.5); return 0L; }},
        {"dCoSysVerDir2Math", false, [](Fixture &) { (void)dCoSysVerDir2Math(nullptr, 0.5); return 0L; }},
        {"dCoSysVerDir2User", false, [](Fixture &) { (void)dCoSysVerDir2User(nullptr, 0.5); return 0L; }},
        {"iCoSysGetUserSysAngleSystem", false, [](Fixture &) { (void)iCoSysGetUserSysAngleSystem(nullptr); return 0L; }},
        {"vCoSysSetUserSysAngleSystem", false, [](Fixture &) { vCoSysSetUserSysAngleSystem(nullptr, 1); return 0L; }},
        {"vCoSysGetUserSysXYZindex", false, [](Fixture &f) { vCoSysGetUserSysXYZindex(nullptr, &f.i, &f.i, &f.i); return 0L; }},
        {"vCoSysSetUserSysXYZindex", false, [](Fixture &) { vCoSysSetUserSysXYZindex(nullptr, 1, 1, 1); return 0L; }},
        {"vCoSysGetUserSysXYZdir", false, [](Fixture &f) { vCoSysGetUserSysXYZdir(nullptr, &f.i, &f.i, &f.i); return 0L; }},
        {"vCoSysSetUserSysXYZdir", false, [](Fixture &) { vCoSysSetUserSysXYZdir(nullptr, 1, 1, 1); return 0L; }},
        {"vCoSysGetUserSysXYrotation", false, [](Fixture &f) { vCoSysGetUserSysXYrotation(nullptr, &f.i, &f.d); return 0L; }},
        {"vCoSysSetUserSysXYrotation", false, [](Fixture &) { vCoSysSetUserSysXYrotation(nullptr, 1, 0.5); return 0L; }},
        {"vCoSysGetUserSysZrotation", false, [](Fixture &f) { vCoSysGetUserSysZrotation(nullptr, &f.i, &f.d); return 0L; }},
        {"vCoSysSetUserSysZrotation", false, [](Fixture &) { vCoSysSetUserSysZrotation(nullptr, 1, 0.5); return 0L; }},
        {"vCoSysGetUserSysOffsetZ", false, [](Fixture &f) { vCoSysGetUserSysOffsetZ(nullptr, &f.d); return 0L; }},
        {"vCoSysSetUserSysOffsetZ", false, [](Fixture &) { vCoSysSetUserSysOffsetZ(nullptr, 0.5); return 0L; }},
        {"boCoSysReadUserCoordSystem", true, [](Fixture &) { return static_cast<long>(boCoSysReadUserCoordSystem(nullptr, "X")); }},
        {"dCoSysMeridianConvergence", false, [](Fixture &f) { (void)dCoSysMeridianConvergence(nullptr, &f.xy); return 0L; }},
        {"dCoSysGetEarthRadius", false, [](Fixture &f) { (void)dCoSysGetEarthRadius(nullptr, &f.xy, &f.xy, 1, 1, 1); return 0L; }},
        {"dCorrectionDist2MapProj", false, [](Fixture &f) { (void)dCorrectionDist2MapProj(nullptr, &f.xy, &f.xy, 0.5, 1); return 0L; }},
        {"dCorrectionDistForHeight", false, [](Fixture &f) { (void)dCorrectionDistForHeight(nullptr, &f.xyz, &f.xyz, 0.0f, 0.0f, 0.5, 0.5, 0.5); return 0L; }},
        {"dCorrectionHorDirForMapProj", false, [](Fixture &f) { (void)dCorrectionHorDirForMapProj(nullptr, &f.xy, &f.xy); return 0L; }},
        {"dCorrectionVerDirForMapProj", false, [](Fixture &f) { (void)dCorrectionVerDirForMapProj(nullptr, 0.0f, &f.xy, &f.xy, 0.5, 1); return 0L; }},
        {"boCoSysVerGeoideCalculateHeight", true, [](Fixture &f) { return static_cast<long>(boCoSysVerGeoideCalculateHeight(nullptr, nullptr, "X", 0.5, 0.5, &f.d)); }},
        {"boCoSysVerGeoideCalculateHeight (argument 1 null)", true, [](Fixture &f) { return static_cast<long>(boCoSysVerGeoideCalculateHeight(nullptr, f.cs, "X", 0.5, 0.5, &f.d)); }},
        {"boCoSysVerGeoideCalculateHeight (argument 2 null)", true, [](Fixture &f) { return static_cast<long>(boCoSysVerGeoideCalculateHeight(f.ver, nullptr, "X", 0.5, 0.5, &f.d)); }},
        {"boCoSysGeoideCalculateHeight", true, [](Fixture &f) { return static_cast<long>(boCoSysGeoideCalculateHeight(nullptr, nullptr, "X", 0.5, 0.5, &f.d)); }},
        {"boCoSysGeoideCalculateHeight (argument 1 null)", true, [](Fixture &f) { return static_cast<long>(boCoSysGeoideCalculateHeight(nullptr, f.cs, "X", 0.5, 0.5, &f.d)); }},
        {"boCoSysGeoideCalculateHeight (argument 2 null)", true, [](Fixture &f) { return static_cast<long>(boCoSysGeoideCalculateHeight(f.geo, nullptr, "X", 0.5, 0.5, &f.d)); }},
        {"boCoSysCalcGeoideH", true, [](Fixture &f) { return static_cast<long>(boCoSysCalcGeoideH(nullptr, "X", 0.5, 0.5, &f.d)); }},
        {"boCoSysVerGetDefaultGeoideHeight", true, [](Fixture &f) { return static_cast<long>(boCoSysVerGetDefaultGeoideHeight(nullptr, &f.d)); }},
        {"vCoSysVerGetGeoideModelInfo", false, [](Fixture &f) { vCoSysVerGetGeoideModelInfo(nullptr, f.buf, static_cast<int>(sizeof f.buf)); return 0L; }},
        {"vTransClose", false, [](Fixture &) { vTransClose(nullptr); return 0L; }},
        {"boTransRead", true, [](Fixture &) { return static_cast<long>(boTransRead(nullptr)); }},
        {"boTransReadHeight", true, [](Fixture &) { return static_cast<long>(boTransReadHeight(nullptr)); }},
        {"boTransSave", true, [](Fixture &) { return static_cast<long>(boTransSave(nullptr)); }},
        {"boTransSaveHeight", true, [](Fixture &) { return static_cast<long>(boTransSaveHeight(nullptr)); }},
        {"sTransGetId", false, [](Fixture &) { (void)sTransGetId(nullptr); return 0L; }},
        {"sTransGetFromCoSysId", false, [](Fixture &) { (void)sTransGetFromCoSysId(nullptr); return 0L; }},
        {"sTransGetToCoSysId", false, [](Fixture &) { (void)sTransGetToCoSysId(nullptr); return 0L; }},
        {"sTransGetCoSysHorIdForHeightTrans", false, [](Fixture &) { (void)sTransGetCoSysHorIdForHeightTrans(nullptr); return 0L; }},
        {"vTransSetId", false, [](Fixture &) { vTransSetId(nullptr, "X"); return 0L; }},
        {"vTransSetFromCoSysId", false, [](Fixture &) { vTransSetFromCoSysId(nullptr, "X"); return 0L; }},
        {"vTransSetToCoSysId", false, [](Fixture &) { vTransSetToCoSysId(nullptr, "X"); return 0L; }},
        {"vTransSetCoSysHorIdForHeightTrans", false, [](Fixture &) { vTransSetCoSysHorIdForHeightTrans(nullptr, "X"); return 0L; }},
        {"iTransGetDirection", false, [](Fixture &) { (void)iTransGetDirection(nullptr); return 0L; }},
        {"vTransSetDirection", false, [](Fixture &) { vTransSetDirection(nullptr, 1); return 0L; }},
        {"boTransIsHeightTransformation", true, [](Fixture &) { return static_cast<long>(boTransIsHeightTransformation(nullptr)); }},
        {"boTransTransformCoords", true, [](Fixture &f) { return static_cast<long>(boTransTransformCoords(nullptr, "X", 0.5, 0.5, 0.5, &f.d, &f.d, &f.d, &f.d)); }},
        {"sTransGetStatistics", false, [](Fixture &) { (void)sTransGetStatistics(nullptr); return 0L; }},
        {"sTransGetDocumentation", false, [](Fixture &) { (void)sTransGetDocumentation(nullptr); return 0L; }},
        {"pTransReadDefaultFromHeightTransform", false, [](Fixture &) { (void)pTransReadDefaultFromHeightTransform(nullptr, "X"); return 0L; }},
        {"pTransReadDefaultFromHeightEPSG", false, [](Fixture &) { (void)pTransReadDefaultFromHeightEPSG(nullptr, 1); return 0L; }},
        {"boCoSysGetEsriWKT", true, [](Fixture &f) { return static_cast<long>(boCoSysGetEsriWKT(nullptr, f.buf, static_cast<int>(sizeof f.buf))); }},
        {"boCoSysGetLimits", true, [](Fixture &f) { return static_cast<long>(boCoSysGetLimits(nullptr, &f.box)); }},
        {"boCoSysGetSheetLimits", true, [](Fixture &f) { return static_cast<long>(boCoSysGetSheetLimits(nullptr, "X", &f.box)); }},
        {"boCoSysGetSheetName", true, [](Fixture &f) { return static_cast<long>(boCoSysGetSheetName(nullptr, 0.5, 0.5, 0.5, f.buf, static_cast<int>(sizeof f.buf))); }},
        {"boCoSysToEarthCentric", true, [](Fixture &f) { return static_cast<long>(boCoSysToEarthCentric(nullptr, "X", &f.xyz, &f.xyz)); }},
        {"boCoSysToEarthCentric (points null)", true, [](Fixture &f) { return static_cast<long>(boCoSysToEarthCentric(f.cs, nullptr, nullptr, nullptr)); }},
        {"boCoSysFromEarthCentric", true, [](Fixture &f) { return static_cast<long>(boCoSysFromEarthCentric(nullptr, "X", &f.xyz, &f.xyz)); }},
        {"boCoSysFromEarthCentric (points null)", true, [](Fixture &f) { return static_cast<long>(boCoSysFromEarthCentric(f.cs, nullptr, nullptr, nullptr)); }},
        {"boCoSysGeoideToEarthCentric", true, [](Fixture &f) { return static_cast<long>(boCoSysGeoideToEarthCentric(nullptr, nullptr, nullptr, &f.xyz, &f.xyz)); }},
        {"boCoSysGeoideToEarthCentric (points null)", true, [](Fixture &f) { return static_cast<long>(boCoSysGeoideToEarthCentric("NGO I", f.geo, nullptr, nullptr, nullptr)); }},
        {"boCoSysGeoideFromEarthCentric", true, [](Fixture &f) { return static_cast<long>(boCoSysGeoideFromEarthCentric(nullptr, nullptr, nullptr, &f.xyz, &f.xyz)); }},
        {"boCoSysGeoideFromEarthCentric (points null)", true, [](Fixture &f) { return static_cast<long>(boCoSysGeoideFromEarthCentric("NGO I", f.geo, nullptr, nullptr, nullptr)); }},
        {"boTransCalculateTransParams", true, [](Fixture &) { return static_cast<long>(boTransCalculateTransParams(nullptr, 2, nullptr, nullptr, nullptr)); }},
        {"boTransCalculateTransParams (files null)", true, [](Fixture &f) { return static_cast<long>(boTransCalculateTransParams(f.tr, 2, nullptr, nullptr, nullptr)); }},
        {"pTransReadDefaultFromTransform", true, [](Fixture &) { return static_cast<long>(pTransReadDefaultFromTransform(nullptr, nullptr) != nullptr); }},
        {"pTransReadDefaultFromEPSG", true, [](Fixture &) { return static_cast<long>(pTransReadDefaultFromEPSG(nullptr, 4326) != nullptr); }},
        {"boTransExistsId", true, [](Fixture &) { return static_cast<long>(boTransExistsId(nullptr)); }},
        {"boTransExistsHeightId", true, [](Fixture &) { return static_cast<long>(boTransExistsHeightId(nullptr)); }},
        {"boCoSysGetEPSGFromWKT", true, [](Fixture &f) { return static_cast<long>(boCoSysGetEPSGFromWKT(nullptr, &f.i)); }},
        {"boCoSysGetEPSGFromWKT (code null)", true, [](Fixture &) { return static_cast<long>(boCoSysGetEPSGFromWKT("GEOGCS[\"WGS 84\"]", nullptr)); }},
        {"boCoSysGetCrsCompoundEpsgIdDecomposed", false, [](Fixture &) { (void)boCoSysGetCrsCompoundEpsgIdDecomposed(5942, nullptr, nullptr); return 0L; }},
        {"CoSysDeleteID", false, [](Fixture &) { CoSysDeleteID(nullptr); return 0L; }},
        {"CoSysVerDeleteID", false, [](Fixture &) { CoSysVerDeleteID(nullptr); return 0L; }},
        {"CoSysGeoideDeleteID", false, [](Fixture &) { CoSysGeoideDeleteID(nullptr); return 0L; }},
        {"CoSysRefSysDeleteID", false, [](Fixture &) { CoSysRefSysDeleteID(nullptr); return 0L; }},
        {"CoSysRefSysFindId", false, [](Fixture &) { (void)CoSysRefSysFindId(nullptr, nullptr); return 0L; }},
        {"Kv9FileDlgFileOk", false, [](Fixture &) { (void)Kv9FileDlgFileOk(nullptr, 0, nullptr); return 0L; }},
        {"Kv9FileDlgTypeChange", false, [](Fixture &f) { (void)Kv9FileDlgTypeChange(nullptr, 0, nullptr, f.buf, sizeof f.buf); return 0L; }},
        {"Kv9FileDlgTypeChange (out null)", false, [](Fixture &) { (void)Kv9FileDlgTypeChange(nullptr, 0, "a.kfi", nullptr, 0); return 0L; }},
    };
    // One fixture serves the whole table, unlike in the buffer test, so the rows run in order on
    // the same records and scratch variables. A new row must therefore leave f.cs, f.ver, f.geo,
    // f.ref and f.tr open and usable for the rows after it.
    Fixture f;
    for (const RecordRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Called for each row, outside the condition, because returning normally is already part
        // of what is tested.
        long result = row.call(f);
        if (row.hasFailureValue) {
            // An expectation rather than an assertion, so that one wrong answer does not stop the
            // remaining rows from being tried.
            EXPECT_EQ(result, 0);
        }
    }
}

// The dialog functions without a backend that shows dialogs: 0 at once with
// a null owner and null or tiny buffers, no message, and no write past a
// buffer's size.
struct DialogRow {
    // Shown through the trace. It matters here because many rows differ only in the dialog they
    // open.
    const char *name;
    // The three buffers share one size. List dialogs take just an owner and ignore all four
    // arguments; choose dialogs use two or three of the buffers, depending on how many texts they
    // hand back. The null owner is written into the rows and is not a parameter, since no row is
    // tried with a real one.
    int (*call)(char *a, char *b, char *c, int size);
};

// Each row is called five times on one fixture: twice with null buffers and then once for each of
// three small sizes. All five calls must answer 0, and none may leave a message behind.
TEST(ExportedFunctions, DialogsWithNullOwnerAndTinyBuffersHeadless) {
    // The variants that return a direction differ in how they are given it: some rows pass the
    // address of a local variable, others pass null for that output. The Ex2 rows give the flags
    // after the first two buffers opposite values, 1 and 0 in one and 0 and 1 in the other, so
    // both settings are tried in each position.
    const DialogRow rows[] = {
        {"CoSysShowListDlg", [](char *, char *, char *, int) { return CoSysShowListDlg(nullptr); }},
        {"CoSysHorShowListDlg", [](char *, char *, char *, int) { return CoSysHorShowListDlg(nullptr); }},
        {"CoSysVerShowListDlg", [](char *, char *, char *, int) { return CoSysVerShowListDlg(nullptr); }},
        {"CoSysGeoideShowListDlg", [](char *, char *, char *, int) { return CoSysGeoideShowListDlg(nullptr); }},
        {"CoSysRefSysShowListDlg", [](char *, char *, char *, int) { return CoSysRefSysShowListDlg(nullptr); }},
        {"CoSysCrsInstallFromProjDlg", [](char *, char *, char *, int) { return CoSysCrsInstallFromProjDlg(nullptr); }},
        {"boTransShowListDlg", [](char *, char *, char *, int) { return boTransShowListDlg(nullptr); }},
        {"boTransShowHeightListDlg", [](char *, char *, char *, int) { return boTransShowHeightListDlg(nullptr); }},
        {"boTransShowChooseDlg", [](char *a, char *, char *c, int n) { int dir = 0; return boTransShowChooseDlg(nullptr, nullptr, a, n, c, n, &dir); }},
        {"boTransShowChooseDlgEx", [](char *a, char *b, char *c, int n) { return boTransShowChooseDlgEx(nullptr, a, n, b, n, c, n, nullptr); }},
        {"boTransShowChooseDlgEx2", [](char *a, char *b, char *c, int n) { return boTransShowChooseDlgEx2(nullptr, a, n, 1, b, n, 0, c, n, nullptr); }},
        {"boTransShowChooseHeightDlg", [](char *a, char *, char *c, int n) { int dir = 0; return boTransShowChooseHeightDlg(nullptr, nullptr, a, n, c, n, &dir); }},
        {"boTransShowChooseHeightDlgEx", [](char *a, char *b, char *c, int n) { return boTransShowChooseHeightDlgEx(nullptr, a, n, b, n, c, n, nullptr); }},
        {"boTransShowChooseHeightDlgEx2", [](char *a, char *b, char *c, int n) { return boTransShowChooseHeightDlgEx2(nullptr, a, n, 0, b, n, 1, c, n, nullptr); }},
    };
    for (const DialogRow &row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row starts with an empty message list, so a message found at the
        // end belongs to the function named in the trace and not to an earlier one.
        Fixture f;
        EXPECT_EQ(row.call(nullptr, nullptr, nullptr, 0), 0);
        // The same null buffers with a size that claims room. A function that looked only at the
        // size would start writing here, which the call with size 0 above cannot show.
        EXPECT_EQ(row.call(nullptr, nullptr, nullptr, 64), 0);
        // The buffers are declared inside this loop and filled again for each size, so nothing
        // written for one size is taken for a write at the next.
        for (int size : {0, 1, 2}) {
            // a text that fills the size given (an empty one for size 1)
            char bufs[3][8];
            for (auto &b : bufs) {
                std::memset(b, '#', sizeof b);
                // The condition keeps size 0 from indexing before the array. The buffers are input
                // as well as output, so they need a proper text within their size: size 2 gives
                // "#" with its terminator. For size 0 no terminator is written at all, so a
                // function reading such a buffer as text would find no end to it.
                if (size > 0) b[size - 1] = '\0';
            }
            // All three are passed even where a row uses fewer; the unused ones keep their filler
            // and pass the check below without effort.
            EXPECT_EQ(row.call(bufs[0], bufs[1], bufs[2], size), 0) << "size " << size;
            // Only bytes from the announced size onward are compared. Changes inside the size are
            // allowed, because a function may clear or rewrite the text it was given.
            for (auto &b : bufs)
                for (size_t k = static_cast<size_t>(size); k < sizeof b; ++k)
                    EXPECT_EQ(b[k], '#') << "size " << size << ": written at " << k;
        }
        // Checked once after all five calls, so it covers the null calls as well as the small
        // buffers. The recorded texts are printed on failure to show which message was raised.
        EXPECT_TRUE(f.ui.messages.empty()) << f.ui.Texts();
    }
}

// The dialog interface given no dialog (null, or a pointer that never was
// one): refusals, null texts and zeros, never a crash.
TEST(ExportedFunctions, DialogInterfaceWithoutADialog) {
    // Local to this test because its rows need an expected value each, which the other row types
    // lack: the functions refuse a missing dialog in different ways.
    struct Row {
        const char *name;
        // Takes only the handle, so the same lambda can be run with null and with a false pointer.
        // Output arguments are locals inside the lambda and are not examined, which is why some of
        // them stay uninitialised.
        long (*call)(KV9_DIALOG *d);
        // Depends on what the function returns. Functions answering with a status or a count give
        // the error code, so that a missing dialog is not mistaken for an empty one. Functions
        // returning text or a page must give null, which the lambda turns into 0. Control number,
        // style and state also give 0.
        long expected;
    };
    // Converted once to long, the type of the results, so that the comparison below is between
    // equal types.
    constexpr long kNo = KV9_DLG_ERR_NO_DIALOG;
    // Rows marked as having null outputs or a null text expect the same code as their plain
    // counterparts: a missing dialog has to be reported as such, whatever else is wrong with the
    // call. Control, item and row numbers such as 1 and 0 are arbitrary here, since there is no
    // dialog to look them up in.
    const Row rows[] = {
        {"Kv9DlgTemplate", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgTemplate(d)); }, kNo},
        {"Kv9DlgTitle", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgTitle(d) != nullptr); }, 0},
        {"Kv9DlgSize", [](KV9_DIALOG *d) { int w = 0, h = 0; return static_cast<long>(Kv9DlgSize(d, &w, &h)); }, kNo},
        {"Kv9DlgSize (outs null)", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgSize(d, nullptr, nullptr)); }, kNo},
        {"Kv9DlgEnded", [](KV9_DIALOG *d) { int r = 0; return static_cast<long>(Kv9DlgEnded(d, &r)); }, kNo},
        {"Kv9DlgEnded (result null)", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgEnded(d, nullptr)); }, kNo},
        {"Kv9DlgScreenRect", [](KV9_DIALOG *d) { int r[4]; return static_cast<long>(Kv9DlgScreenRect(d, r)); }, kNo},
        {"Kv9DlgScreenRect (rect null)", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgScreenRect(d, nullptr)); }, kNo},
        {"Kv9DlgControlCount", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgControlCount(d)); }, kNo},
        {"Kv9DlgControlNumber", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgControlNumber(d, 0)); }, 0},
        {"Kv9DlgControlClass", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgControlClass(d, 1)); }, kNo},
        {"Kv9DlgControlRect", [](KV9_DIALOG *d) { int r[4]; return static_cast<long>(Kv9DlgControlRect(d, 1, r)); }, kNo},
        {"Kv9DlgControlRect (rect null)", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgControlRect(d, 1, nullptr)); }, kNo},
        {"Kv9DlgControlText", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgControlText(d, 1) != nullptr); }, 0},
        {"Kv9DlgControlStyle", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgControlStyle(d, 1)); }, 0},
        {"Kv9DlgControlState", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgControlState(d, 1)); }, 0},
        {"Kv9DlgItemCount", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgItemCount(d, 1)); }, kNo},
        {"Kv9DlgItemText", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgItemText(d, 1, 0) != nullptr); }, 0},
        {"Kv9DlgSelectedItem", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgSelectedItem(d, 1)); }, kNo},
        {"Kv9DlgListColumnCount", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListColumnCount(d, 1)); }, kNo},
        {"Kv9DlgListColumnTitle", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListColumnTitle(d, 1, 0) != nullptr); }, 0},
        {"Kv9DlgListColumnWidth", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListColumnWidth(d, 1, 0)); }, kNo},
        {"Kv9DlgListColumnAlign", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListColumnAlign(d, 1, 0)); }, kNo},
        {"Kv9DlgListRowCount", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListRowCount(d, 1)); }, kNo},
        {"Kv9DlgListCell", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListCell(d, 1, 0, 0) != nullptr); }, 0},
        {"Kv9DlgListRowSelected", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListRowSelected(d, 1, 0)); }, kNo},
        {"Kv9DlgListFocusedRow", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListFocusedRow(d, 1)); }, kNo},
        {"Kv9DlgPageCount", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgPageCount(d)); }, kNo},
        {"Kv9DlgPage", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgPage(d, 0) != nullptr); }, 0},
        {"Kv9DlgPagePlace", [](KV9_DIALOG *d) { int t = 0, r[4]; return static_cast<long>(Kv9DlgPagePlace(d, &t, r)); }, kNo},
        {"Kv9DlgPagePlace (outs null)", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgPagePlace(d, nullptr, nullptr)); }, kNo},
        {"Kv9DlgType", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgType(d, 1, "x")); }, kNo},
        {"Kv9DlgType (text null)", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgType(d, 1, nullptr)); }, kNo},
        {"Kv9DlgClick", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgClick(d, 1)); }, kNo},
        {"Kv9DlgSelectItem", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgSelectItem(d, 1, 0)); }, kNo},
        {"Kv9DlgFocus", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgFocus(d, 1)); }, kNo},
        {"Kv9DlgListClick", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListClick(d, 1, 0, 0)); }, kNo},
        {"Kv9DlgListKey", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListKey(d, 1, KV9_KEY_DOWN)); }, kNo},
        {"Kv9DlgListColumnClick", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgListColumnClick(d, 1, 0)); }, kNo},
        {"Kv9DlgKey", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgKey(d, KV9_KEY_ESCAPE)); }, kNo},
        {"Kv9DlgClose", [](KV9_DIALOG *d) { return static_cast<long>(Kv9DlgClose(d)); }, kNo},
    };
    // Not used by the rows, which take only a handle. It is kept for its effect on the
    // surroundings, as it puts the paths and the scripted UI in place for the duration of the
    // test.
    Fixture f;
    // memory that never held a dialog: a handle is checked before it is used
    alignas(64) unsigned char never[512];
    // Gives the memory a known content that is the same in each run, and not zero, so a function
    // that read a field from it would not happen to find a null pointer and stop for that reason.
    // The block is also aligned and fairly large, so that it is a plausible address for a real
    // object.
    std::memset(never, 0x5a, sizeof never);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Null comes first as the simple case. The label on each expectation tells the two calls
        // apart, because the row's name in the trace is the same for both.
        EXPECT_EQ(row.call(nullptr), row.expected) << "null";
        // The address is valid memory but holds no dialog object, so the answer must come from
        // knowing which handles exist and not from looking through the pointer. The expected value
        // is the same as for null, so callers cannot tell the two cases apart and need only one
        // kind of error handling.
        EXPECT_EQ(row.call(reinterpret_cast<KV9_DIALOG *>(never)), row.expected) << "not a dialog";
    }
}

} // namespace
