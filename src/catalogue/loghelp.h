// Log file and help hooks: the optional log file for errors that must not
// interrupt a batch, and the two ways a dialog opens its help (the host's
// documentation callback, or a compiled help file, for which this platform has
// no viewer).
#pragma once

#include "kv9cosys.h"

// The log path set by the host; empty means no log.
const char *LogFilePath();

// Appends one line "YYYY.MM.DD: message" with CR LF line ends to the log file.
// The file is opened under an exclusive advisory lock (flock); while another
// process holds it, the open is retried every 60 ms, the tenth attempt settling
// for a shared lock; when it cannot be had, "Logfile errno: %d %s\n%s" is
// reported and the line is lost. Nothing happens while no log file is set.
void LogPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Opens help for a dialog topic: 1 when shown, 0 otherwise (null topic, a topic
// longer than 980 characters, or no documentation callback on this platform).
int ShowHelp(const char *topic);

// The help file: OwnerHelpFilePath when empty or naming a file (an extension
// after the last separator), else that folder joined with "kv9cosys.chm";
// the bare "kv9cosys.chm" when that file does not exist. A scratch string.
const char *HelpFilePath();
