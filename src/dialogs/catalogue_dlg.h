// What the catalogue dialogs share: translated texts, number fields, the
// combo lists of catalogue keys, the ID rules of new entries, the geoid model
// information fields and the write of one entry into the Data cosys.ini that
// says whether it happened.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/framework.h"
#include "kv9cosys.h"
#include "platform/window.h"

struct IniFile;

// Sets the dialog's control texts through the translator.
void SetTexts(HDLG dlg, std::initializer_list<std::pair<int, const char *>> texts);
// Shows a number formatted by the caller (FormatC with the field's printf
// format), trailing zeros trimmed.
void ShowTrimmed(HDLG dlg, int control, std::string text);
// A signed integer field; a text without a number reads as 0.
int FieldInt(HDLG dlg, int control);
// At most size-1 characters of the control's text into a record field.
template <size_t N> void FieldText(HDLG dlg, int control, char (&field)[N]) {
    GetDlgItemText(dlg, control, field, static_cast<int>(N));
}
// The identity fields the edit dialogs share: 1006 ID (empty for a new
// entry, at most 20 characters), 1007 name (60), 1010 EPSG ("%d") and, when
// national is given, 1016 national code (60).
void ShowIdentity(HDLG dlg, const char *id, const char *name, int epsg, const char *national);

// The keys of a section of an open file in file order, collected before the
// entries are read (the full readers select other sections of the handle).
std::vector<std::string> SectionKeys(IniFile *ini, const char *section);
// Fills a combo box with every key of a section of the catalogue file in use
// and selects the one equal to selected (none when there is none).
void FillKeys(HDLG dlg, int control, const char *section, const char *selected);

// The ID of a new entry at Save: copies the typed ID (at most 20 characters)
// into id and checks it against the section of the catalogue file in use.
// An ID that would break the file ("ID is illegal.") or that exists ("ID
// already exists") is told; id goes back to "__NEW" and the result is false.
bool AcceptNewId(HDLG dlg, int control, const char *section, char (&id)[21]);

// The Data cosys.ini opened for update (copied from Sys on first use); null
// after telling why it cannot be.
IniFile *OpenDataCatalogueTold();
// Runs a write on the Data cosys.ini (copied from Sys on first use); true
// only when the writer succeeded and the file was saved. A failure is told.
bool WriteCatalogueEntry(const std::function<int(IniFile *)> &writer);

// The name of a geoid calculation type as the dialogs show it (translated
// where it should be); unknown types are "None".
const char *GeoideCalcTypeName(int type);
// The information fields of a geoid model: 1104 name, 1008 default height,
// 1009 calculation type, 1011 library, 1079 file. Null empties them.
void ShowGeoideInfo(HDLG dlg, const ZEL_GEOIDE *g);
// Reads the Geoidemodel entry named by g->Id (kept) into g; false when it
// cannot be read (g is then empty but for its Id).
bool LoadGeoideInto(ZEL_GEOIDE *g);
// The Name of a vertical datum, "" when it cannot be read.
std::string VerDatumName(const char *id);

// ---- what the list dialogs do with the catalogue ----------------------------

// The first entry, in file order of the catalogue file in use, that names
// the given entry (ASCII case ignored); "" when none does. Horizontal and
// vertical systems are read fully, reference systems by their three IDs.
std::string FirstSystemWithDatum(const char *datumId);
std::string FirstVerSystemWithVerDatum(const char *verDatumId);
std::string FirstRefSysWithGeoide(const char *geoideId);
// Deletes entries of a section of the Data cosys.ini, opened once; false when
// the file could not be opened or saved (told) or lacked one of them (the
// caller tells that in its own words).
bool DeleteCatalogueEntries(const char *section, const std::vector<std::string> &ids);
// Whether the catalogue file in use holds the entry.
bool InCatalogue(const char *section, const char *id);
// An entry of the Sys cosys.ini that a choose-standard dialog copies, and
// the entries it names that come with it: the pair key in its value and the
// section of the named entry.
struct Dependent {
    const char *key;
    const char *section;
};
// Copies the raw values of the entries ids of section (and the entries they
// name through deps, when the Sys file has them) from the Sys cosys.ini into
// the Data cosys.ini, replacing entries of the same keys. False when nothing
// could be written (told).
bool CopyStandardEntries(const char *section, const std::vector<std::string> &ids,
                         std::initializer_list<Dependent> deps);
