// The pairs of a catalogue section as a table of fields: one row per key says
// which record member it fills, how its value is read and how it is written,
// and the section's reader and writer both walk the same rows.
//
// A row's format is the printf format of the whole written pair, taking the
// key and then the value's text ("%s" both): the blanks around a pair belong
// to the format, so each section keeps the exact spacing of its lines. The
// value's text comes from the row's kind.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

enum class FieldKind : unsigned char {
    kText,       // char array, written bare, or quoted when the text needs it
    kQuotedText, // char array, always written in double quotes
    kInt,        // int, "%d"
    kFlag,       // unsigned char kept as 0 or 1: a value above 0 reads as 1
    kNumber,     // double, "%.<decimals>f" with trailing zeros trimmed
    kFixed,      // double, "%.<decimals>f" as printf gives it
    kDegrees,    // double kept in radians, written in degrees "%.9f" trimmed
};

template <typename R> struct Field {
    const char *key;
    FieldKind kind;
    size_t offset;      // of the member in R
    size_t size;        // of the member (a text's buffer size)
    const char *format; // of the written pair: key, then value text
    int decimals = 0;   // kNumber and kFixed
    // The pair is written only when this holds (null: always).
    bool (*written)(const R &) = nullptr;
};

// Offset and size of a record member (nested members allowed), for a row.
#define KV9_FIELD_MEMBER(R, member) offsetof(R, member), sizeof(static_cast<R *>(nullptr)->member)

// The pair as a row writes it: format applied to the key and the value text.
std::string FieldPair(const char *format, const char *key, const std::string &valueText);
// The text a row's kind writes for the member at `member`.
std::string FieldValueText(FieldKind kind, const void *member, int decimals);
// Stores the value text read from the file in the member at `member`.
void ReadFieldValue(FieldKind kind, void *member, size_t size, const char *text);

// True when each numeric row's member has the size of its kind (a compile-time
// check of a table: an int row on a double member would read garbage).
template <typename R, size_t N> constexpr bool FieldSizesMatch(const Field<R> (&fields)[N]) {
    for (const Field<R> &f : fields) {
        switch (f.kind) {
        case FieldKind::kInt:
            if (f.size != sizeof(int)) return false;
            break;
        case FieldKind::kFlag:
            if (f.size != sizeof(unsigned char)) return false;
            break;
        case FieldKind::kNumber:
        case FieldKind::kFixed:
        case FieldKind::kDegrees:
            if (f.size != sizeof(double)) return false;
            break;
        default:
            if (f.size < 1) return false;
        }
    }
    return true;
}

// The entry value the rows write for a record, in row order.
template <typename R, size_t N> std::string WriteFields(const Field<R> (&fields)[N], const R &record) {
    std::string value;
    const auto *base = reinterpret_cast<const unsigned char *>(&record);
    for (const Field<R> &f : fields) {
        if (f.written && !f.written(record)) continue;
        value += FieldPair(f.format, f.key, FieldValueText(f.kind, base + f.offset, f.decimals));
    }
    return value;
}

// Reads one pair of an entry into the record through the row of its key
// (exact match); a key without a row is ignored. True when a row took it.
template <typename R, size_t N> bool ReadField(const Field<R> (&fields)[N], R &record, const char *key,
                                               const char *value) {
    for (const Field<R> &f : fields)
        if (std::strcmp(f.key, key) == 0) {
            ReadFieldValue(f.kind, reinterpret_cast<unsigned char *>(&record) + f.offset, f.size, value);
            return true;
        }
    return false;
}
