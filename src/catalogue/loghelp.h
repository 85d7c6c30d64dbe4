// Help hooks: the two ways a dialog opens its help (the host's documentation
// callback, or a compiled help file, for which this platform has no viewer).
// The log file for errors that must not interrupt a batch is
// platform/logfile.h.
#pragma once

#include "kv9cosys.h"
#include "platform/logfile.h"

// The host's help file or folder, and its documentation callback (null: none).
void SetOwnerHelpFilePath(const char *path);
void SetDocumentationCallback(KV9_DOCUMENTATION_CALLBACK callback);

// Opens help for a dialog topic: 1 when shown, 0 otherwise (null topic, a topic
// longer than 980 characters, or no documentation callback on this platform).
int ShowHelp(const char *topic);

// The help file: OwnerHelpFilePath when empty or naming a file (an extension
// after the last separator), else that folder joined with "kv9cosys.chm";
// the bare "kv9cosys.chm" when that file does not exist. A scratch string.
const char *HelpFilePath();
