// What the catalogue dialogs share: translated texts, number fields, the
// combo lists of catalogue keys, the ID of a new entry, the geoid model
// information fields and the save of one entry, told as the dialogs tell it
// (the write itself is the catalogue's, catalogue/entries.h).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/entries.h"
#include "dialogs/framework.h"
#include "kv9cosys.h"
#include "ui/window.h"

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

// Fills a combo box with every key of a section of the catalogue file in use
// and selects the one equal to selected (none when there is none).
void FillKeys(HDLG dlg, int control, const char *section, const char *selected);

// The ID of a new entry at Save: copies the typed ID (at most 20 characters)
// into id and checks it against the section of the catalogue file in use.
// An ID that would break the file ("ID is illegal.") or that exists ("ID
// already exists") is told; id goes back to "__NEW" and the result is false.
// This tells the user early; SaveEntry checks again where it counts, on the
// file it writes.
bool AcceptNewId(HDLG dlg, int control, const char *section, char (&id)[21]);

// A part the entry cannot compute without (a system's datum or projection):
// a combo box whose chosen item is, when section is given, a key of that
// section of the catalogue. False after "<name> must be chosen." with the
// focus on the combo box.
bool RequirePart(HDLG dlg, int control, const char *name, const char *section = nullptr);

// Writes one entry of the Data cosys.ini (copied from Sys on first use): a
// new entry is created only when its section does not hold the ID yet, on
// the file the write opens ("ID already exists" is told otherwise). True only
// when the writer succeeded and the file was saved; a failure is told.
bool SaveEntry(const char *section, const char *id, bool isNew, const std::function<int(IniFile *)> &writer);

// The name of a geoid calculation type as the dialogs show it (translated
// where it should be); unknown types are "None".
const char *GeoideCalcTypeName(int type);
// The labels of a geoid model's fields, one name per field wherever the
// model is edited or shown: 1102 default height, 1103 calculation type, 1200
// library, 1078 file.
void SetGeoideLabels(HDLG dlg);
// The information fields of a geoid model: 1104 name, 1008 default height,
// 1009 calculation type, 1011 library, 1079 file. Null empties them.
void ShowGeoideInfo(HDLG dlg, const ZEL_GEOIDE *g);
// Reads the Geoidemodel entry named by g->Id (kept) into g; false when it
// cannot be read (g is then empty but for its Id).
bool LoadGeoideInto(ZEL_GEOIDE *g);
// The Name of a vertical datum, "" when it cannot be read.
std::string VerDatumName(const char *id);
