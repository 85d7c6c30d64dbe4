// The optional log file for errors that must not interrupt a batch, set by
// the host.
#pragma once

// Sets the log path (cut to kMaxPath); empty or null means no log.
void SetLogFilePath(const char *path);
// The log path set by the host; empty means no log.
const char *LogFilePath();

// Appends one line "YYYY.MM.DD: message" with CR LF line ends to the log file.
// The file is opened under an exclusive advisory lock (flock); while another
// process holds it, the open is retried every 60 ms, the tenth attempt settling
// for a shared lock; when it cannot be had, "Logfile errno: %d %s\n%s" is
// reported and the line is lost. Nothing happens while no log file is set.
void LogPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));
