// The Gtrans engine of a transformation record (type 104): a
// GTransTF::GTransTFHelper object from the helper library beside this
// library, loaded with the record's TF file (its TFI file for the inverse).
#pragma once

#include "kv9cosys.h"

// 1 when the record has its TF object; created is 1 when it was made in this
// call (the caller then loads the TF file). 0 at once when SetupFailed is
// set, or after "Could not load ..." with SetupFailed set when the helper
// library cannot make an object.
int SetUpGtrans(ZEL_TRANS *t, int *created);
// The path of a TF file to load (a scratch string), or null: a bare name is
// taken from the Data folder, else the Sys folder (neither: the TF file error
// is reported); a path is taken as it is. inverse: the same path with the
// extension "tfi", null (silently) when that file does not exist.
const char *ResolveTfFile(const char *name, bool inverse);
// 1 when the library's folder holds the Gtrans core library ("CoreGTrans").
int GtransPresent();

// The helper library's file name ("GTransTF.dll", found as GTransTF.so); tests
// name another to see a helper that cannot be loaded. Null restores it.
void SetGtransLibraryName(const char *name);
