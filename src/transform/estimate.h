// Parameter estimation of a transformation record from two point files: the
// same points, by identifier, in the source and in the target system.
//
// CalculateTransParams reads both files into the record's
// CommonFrom and CommonTo lists (the systems the files name become FromCoSys
// and ToCoSys), refuses a file in which an identifier occurs twice (as
// read, so also two that differ only beyond the characters the file keeps),
// pairs the points by identifier, estimates the parameters in
// the record's plane object, stamps CalcDate, computes the residual of every
// common point and writes the report transreport.txt. Nothing is saved to
// trans.ini; the caller saves the record when it wants to keep it.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "kv9cosys.h"

// The estimation described above, of the given type (kUxHelmert or
// kUxAffine), with the report written to `report` (null: none). 1 on success;
// 0 with the reason in the last error.
int CalculateTransParams(ZEL_TRANS *t, int type, const char *source, const char *target, const char *report);

// The text of the report (Windows-1252, CR LF line ends) for the record's
// last estimation of the given type.
std::string EstimateReportText(ZEL_TRANS *t, int type);
// Writes it to path. Problems go to the utility log ("error creating file",
// "error writing file", "error closing file"); false after any of them.
bool WriteEstimateReport(ZEL_TRANS *t, int type, const char *path);

// CalcDate := the given day (UTC) as the library's date text.
void SetCalcDate(ZEL_TRANS *t, std::time_t now);

// The interactive parts of estimating a new transformation, supplied by the
// transformation dialogs.
struct EstimateDialogs {
    // An existing file the user chose, or "" when cancelled; extensions are
    // the accepted file types without the dot, in the order offered.
    std::function<std::string(const std::string &title, const std::vector<std::string> &extensions)> chooseFile;
    // Shows the written report (opened with its application, the given
    // folder as working folder).
    std::function<void(const std::string &report, const std::string &folder)> openReport;
};

// Asks for the source point file (types "zel" and "kfi"), reads it, asks for
// the target file (the source's type), estimates with
// CalculateTransParams into the Data folder's transreport.txt and,
// on success, shows the report. 1 on success; 0 when a choice was cancelled,
// the source file could not be read or the estimation failed (the reason in
// sTransGetLastError).
int EstimateFromFiles(ZEL_TRANS *t, int type, const EstimateDialogs &dialogs);
// Title texts of the two file choices (for the dialogs and their tests).
const char *EstimateSourceTitle();
const char *EstimateTargetTitle();
// The report path: transreport.txt in the Data folder of trans.ini (empty
// when that path would be too long; the report then cannot be created).
std::string EstimateReportPath();
