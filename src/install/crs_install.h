// Installing coordinate reference systems of the EPSG registry from PROJ's
// database into the catalogue: the list of EPSG CRSs with its filters, the
// analysis of one CRS into an install plan (horizontal system and datum,
// vertical system and vertical datum), what of it the catalogue already
// holds, and the install into the Data cosys.ini. The dialogs and the cosys
// program both work through this file; neither talks to PROJ itself.
//
// Only projected (Transverse Mercator, Lambert Conic Conformal (2SP),
// Oblique Stereographic), vertical and compound CRSs are offered, and a
// horizontal system is produced only when PROJ supplies the five parameters
// the catalogue record holds (latitude and longitude of natural origin, scale
// factor, false easting and northing).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "projlink/proj_context.h"

// One CRS of PROJ's EPSG list, as the filters and the analysis need it.
struct CrsInfo {
    std::string code;      // EPSG code text ("25832")
    std::string name;      // "ETRS89 / UTM zone 32N"
    std::string lowerName; // name in ASCII lower case, for the Name filter
    int type = 0;          // PJ_TYPE (projected, vertical, compound, ...)
    bool deprecated = false;
    double west = 0, south = 0, east = 0, north = 0; // area of use, degrees
    std::string method;    // projection method name of a projected CRS
};

// The Type filter: the combo box's entries in order.
enum class CrsTypeFilter { kAny, kProjected, kCompound, kVertical };

struct CrsFilter {
    std::string code;      // substring of the code
    std::string name;      // substring of the name, without regard to case
    std::string latitude;  // within south..north when not empty
    std::string longitude; // within west..east when not empty
    CrsTypeFilter type = CrsTypeFilter::kAny;
    bool onlySupported = true; // only methods that map to a projection type
};

// A listed CRS: its index in the list, its type word ("projected",
// "compound", "vertical"; English) and the projection method shown.
struct CrsListRow {
    size_t index;
    const char *typeText;
    std::string method;
};

// The projection type (1 Transverse Mercator, 2 Lambert conformal conic, 3
// oblique stereographic) of a PROJ method name or EPSG method code; 0 when
// the catalogue has none for it.
int ProjectionTypeOfMethodName(const std::string &name);
int ProjectionTypeOfMethodCode(int code);

// The Latitude and Longitude filters read as numbers (',' counts as '.'; no
// number reads as 0).
double FilterNumber(const std::string &text);

// The PROJ context and the EPSG CRS list, fetched once and kept for the life
// of the object; filtering never queries the database again, and the first
// component of a compound CRS is looked at once and remembered.
class CrsDatabase {
public:
    CrsDatabase();
    ~CrsDatabase();
    CrsDatabase(const CrsDatabase &) = delete;
    CrsDatabase &operator=(const CrsDatabase &) = delete;

    // Null when PROJ gave no context; the list is then empty.
    PJ_CONTEXT *context() const { return ctx_.get(); }
    size_t size() const { return list_.size(); }
    const CrsInfo &at(size_t index) const { return list_[index]; }
    // Index of the CRS with this code, or npos.
    size_t Find(const std::string &code) const;

    // The CRSs the filter accepts, in list order. Deprecated CRSs and types
    // other than projected, vertical and compound are never listed.
    std::vector<CrsListRow> Filter(const CrsFilter &f);

    static constexpr size_t npos = static_cast<size_t>(-1);

private:
    // Method code and name of a compound CRS's first component's conversion
    // (0 and "" when it is not projected).
    struct CompoundHead {
        bool known = false;
        int methodCode = 0;
        std::string methodName;
    };
    const CompoundHead &Head(size_t index);

    ProjContextPtr ctx_;
    std::vector<CrsInfo> list_;
    std::vector<CompoundHead> heads_;
};

// The parts of an install, in the order of the install record and of the
// rows of the execute dialog.
enum InstallPart { kPartHorSystem, kPartHorDatum, kPartVerSystem, kPartVerDatum, kInstallParts };

// What one CRS gives the catalogue (the install record). A part with EPSG
// code 0 is not installed.
struct InstallPlan {
    struct Part {
        int epsg = 0;
        std::string id;   // "EPSG:" + code
        std::string name;
        // The catalogue entry that is this part under another Id (set by
        // ReadInstalledFlags): "EUR89 32" for EPSG:25832; empty otherwise.
        std::string heldAs;
        // The Id the catalogue knows the part by.
        const std::string &ShownId() const { return heldAs.empty() ? id : heldAs; }
    };
    Part parts[kInstallParts];
    // Horizontal system: origin in degrees, false easting and northing in
    // metres, scale factor, projection type 1..3.
    double refLongitude = 0, refLatitude = 0, shiftE = 0, shiftN = 0, scale = 0;
    int projectionType = 0;
    // Horizontal datum: semi-major axis (metres) and inverse flattening.
    double aMajor = 0, inverseFlattening = 0;
    // Geoid height at the centre of the area of use, computed by PROJ.
    bool geoidValid = false;
    double geoidHeight = 0;
    // The catalogue already holds the part (set by ReadInstalledFlags).
    bool installed[kInstallParts] = {};

    bool Has(InstallPart p) const { return parts[p].epsg > 0; }
    // A part that has a code and is not in the catalogue yet.
    bool IsNew(InstallPart p) const { return Has(p) && !installed[p]; }
    bool AnythingNew() const;
};

// The analysis of one CRS of the list.
struct CrsAnalysis {
    bool ok = false;                   // a horizontal or a vertical part was analysed
    std::vector<std::string> refusals; // English messages of a refused horizontal part
    InstallPlan plan;
    bool Installable() const { return ok && (plan.Has(kPartHorSystem) || plan.Has(kPartVerSystem)); }
};

// The messages of a refused horizontal part.
inline constexpr const char *kMethodRefused =
    "Coordinate system can't be installed!\nProjection method is not supported.";
inline constexpr const char *kParametersRefused =
    "Coordinate system can't be installed!\nAll the necessary projection parameters are not supported.\n"
    "(ref longitude, false easting, false northing, scale factor)";
inline constexpr const char *kUnitRefused =
    "Coordinate system can't be installed!\nIts coordinates are not in metres.";

// Builds the CRS "EPSG:" + code and analyses it (projected: the horizontal
// part; vertical: the vertical part; compound: both). With geoidTest the
// geoid height at the centre of the area of use is computed when there is a
// vertical part.
CrsAnalysis AnalyseCrs(PJ_CONTEXT *ctx, const CrsInfo &crs, bool geoidTest);
// The same for a CRS object already made (from WKT or PROJJSON, say); crs
// gives only the area of use for the geoid test.
CrsAnalysis AnalyseCrsObject(PJ_CONTEXT *ctx, const PJ *obj, const CrsInfo &crs, bool geoidTest);

// Which parts the catalogue (Data cosys.ini, else Sys) already holds: by
// their Id, and a system also by its EPSG code (a delivered system such as
// "EUR89 32" carries 25832), together with the datum that system names.
void ReadInstalledFlags(InstallPlan &plan);

// One entry an install writes: section, key and value of cosys.ini.
struct CatalogueEntry {
    InstallPart part;
    std::string section, key, value;
};
// The entries the install of the new parts writes, datums before the systems
// that name them. geoidByProj: the vertical system's geoid heights come from
// PROJ (GeoideHCalcMethod 1), else none (0).
std::vector<CatalogueEntry> PlannedEntries(const InstallPlan &plan, bool geoidByProj);
// Writes the new parts into the Data cosys.ini in one update. False when
// nothing could be written (the reason was reported to the user).
bool InstallNewParts(const InstallPlan &plan, bool geoidByProj);

// The English row texts of the execute dialog: "Hor. coordinate system" ...
const char *InstallPartText(InstallPart p);
