// libFuzzer target: arbitrary bytes as cosys.ini. Every entry of every
// section goes through its section reader; a record that reads is written
// over its entry in a copy of the input and read back, and must give the same
// entry value.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogue/codec.h"
#include "fuzz_support.h"

namespace {

const uint8_t *gData; // the input, copied for every write-back
size_t gSize;

// Names are gathered first, so RoundTrip walks a fixed list while its reads use the same IniFile.
// A section that cannot be selected gives an empty list.
std::vector<std::string> Ids(IniFile *ini, const char *section) {
    std::vector<std::string> ids;
    if (!IniSetSection(ini, section)) return ids;
    char name[101], value[kCatalogueValueSize];
    // At most 64 entries per section are taken, which bounds a run: each entry that reads costs
    // another copy of the input on disk.
    for (size_t i = 0; i < 64 && IniEntryAt(ini, i, name, sizeof name, value, sizeof value); ++i)
        ids.emplace_back(name);
    return ids;
}

// Binds only to 21-character Id fields and cuts longer keys to 20 characters plus the terminating
// zero.
void SetId(char (&field)[21], const std::string &id) {
    std::snprintf(field, sizeof field, "%s", id.c_str());
}

// read from the input, write into a copy of it, read back: the values agree
template <typename Record, typename Read, typename Write, typename Value>
void RoundTrip(IniFile *in, const char *section, Record *(*create)(), void (*release)(Record *), Read read,
               Write write, Value value) {
    for (const std::string &id : Ids(in, section)) {
        Record *a = create(), *b = create();
        SetId(a->Id, id);
        // An entry its reader refuses is no failure: arbitrary bytes are mostly malformed, and
        // only what reads has to survive the round trip.
        if (read(a, in)) {
            std::string first = value(a);
            // A fresh copy for each entry keeps one entry's write-back from affecting the next,
            // and leaves the file behind the input handle unchanged.
            IniFile *out = IniOpen(fuzz::WriteInput("out.ini", gData, gSize).c_str(), kIniUpdate);
            // An empty value or a refused write ends the check for this entry without reporting
            // anything.
            if (out && !first.empty() && write(a, out)) {
                SetId(b->Id, a->Id);
                // Reading into b, a second new record, exposes a field the writer dropped; reusing
                // a could hide it behind the old value.
                if (!read(b, out)) fuzz::PropertyBroken(section, first, "(not read back)");
                std::string second = value(b);
                if (second != first) fuzz::PropertyBroken(section, first, second);
            }
            if (out) IniClose(out);
            IniDropCache();
        }
        release(a);
        release(b);
    }
}

// For records made only of numbers and character arrays: zeroed memory is a valid start and free
// releases everything.
template <typename Record> Record *Plain() { return static_cast<Record *>(std::calloc(1, sizeof(Record))); }
template <typename Record> void FreePlain(Record *r) { std::free(r); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::Quiet();
    gData = data;
    gSize = size;
    IniFile *in = IniOpen(fuzz::WriteInput("cosys.ini", data, size).c_str(), kIniRead);
    if (!in) return 0;
    RoundTrip<ZEL_COSYS>(in, "CoordSystem", CoSysCreate, CoSysClose, ReadCoordSystem, WriteCoordSystem,
                         CoordSystemValue);
    RoundTrip<ZEL_COSYS_VER>(in, "CoordSystemVer", CoSysVerCreate, CoSysVerClose, ReadCoordSystemVer,
                             WriteCoordSystemVer, CoordSystemVerValue);
    // The lambda fixes the reader's third argument, because RoundTrip calls every reader with just
    // a record and a file.
    RoundTrip<ZEL_DATUM>(
        in, "Datum", Plain<ZEL_DATUM>, FreePlain<ZEL_DATUM>,
        [](ZEL_DATUM *d, IniFile *ini) { return ReadDatum(d, ini, 1); }, WriteDatum, DatumValue);
    RoundTrip<ZEL_VERDATUM>(
        in, "VerDatum", Plain<ZEL_VERDATUM>, FreePlain<ZEL_VERDATUM>,
        [](ZEL_VERDATUM *d, IniFile *ini) { return ReadVerDatum(d, ini, 1); }, WriteVerDatum, VerDatumValue);
    RoundTrip<ZEL_PROJECTION>(in, "Projection", Plain<ZEL_PROJECTION>, FreePlain<ZEL_PROJECTION>, ReadProjection,
                              WriteProjection, ProjectionValue);
    RoundTrip<ZEL_GEOIDE>(in, "Geoidemodel", CoSysGeoideCreate, CoSysGeoideClose, ReadGeoidemodel,
                          WriteGeoidemodel, GeoidemodelValue);
    RoundTrip<ZEL_REFSYS>(in, "Referansesystem", CoSysRefSysCreate, CoSysRefSysClose, ReadReferansesystem,
                          WriteReferansesystem, ReferansesystemValue);
    // The callback ignores its records; the call is made only to run the enumeration over
    // arbitrary bytes.
    ForEachRefSys(in, [](const char *, const ZEL_REFSYS &) { return false; });
    IniClose(in);
    return 0;
}
