#include "catalogue/fields.h"

#include "geodesy/constants.h"
#include "platform/format.h"
#include "platform/ini.h"
#include "platform/text.h"

namespace {

// Text for a quoted value: a double quote would end the value early, so it is
// stored as an apostrophe; line breaks cannot stand in an INI value.
std::string Quotable(const char *text) {
    std::string s = text ? text : "";
    for (char &c : s) {
        if (c == '"') c = '\'';
        else if (c == '\r' || c == '\n') c = ' ';
    }
    return s;
}

// Text for a value written without quotes: quoted after all when it holds a
// blank or tab, which would end the value, another control character, which
// would end it for the search tokenizer, or a parenthesis, which would make
// that tokenizer swallow the pairs after it.
std::string Bare(const char *text) {
    std::string s = Quotable(text);
    for (char c : s)
        if (static_cast<unsigned char>(c) <= ' ' || c == '(' || c == ')') return "\"" + s + "\"";
    return s;
}

int IntAt(const void *member) { return *static_cast<const int *>(member); }
double DoubleAt(const void *member) { return *static_cast<const double *>(member); }

} // namespace

std::string FieldPair(const char *format, const char *key, const std::string &valueText) {
    return FormatC(format, key, valueText.c_str());
}

std::string FieldValueText(FieldKind kind, const void *member, int decimals) {
    switch (kind) {
    case FieldKind::kText:
        return Bare(static_cast<const char *>(member));
    case FieldKind::kQuotedText:
        return "\"" + Quotable(static_cast<const char *>(member)) + "\"";
    case FieldKind::kInt:
        return FormatC("%d", IntAt(member));
    case FieldKind::kFlag:
        return *static_cast<const unsigned char *>(member) ? "1" : "0";
    case FieldKind::kNumber:
    case FieldKind::kFixed: {
        const double v = DoubleAt(member);
        return ExactNumber(v, decimals, kind == FieldKind::kNumber, v);
    }
    case FieldKind::kDegrees: {
        const double radians = DoubleAt(member);
        return ExactNumber(radians * geodesy::kRadToDeg, 9, true, radians, geodesy::kDegToRad);
    }
    }
    return "";
}

void ReadFieldValue(FieldKind kind, void *member, size_t size, const char *text) {
    switch (kind) {
    case FieldKind::kText:
    case FieldKind::kQuotedText:
        CopyBounded(static_cast<char *>(member), text, size);
        return;
    case FieldKind::kInt:
        *static_cast<int *>(member) = IniParseInt(text);
        return;
    case FieldKind::kFlag:
        *static_cast<unsigned char *>(member) = IniParseInt(text) > 0 ? 1 : 0;
        return;
    case FieldKind::kNumber:
    case FieldKind::kFixed:
        *static_cast<double *>(member) = IniParseDouble(text);
        return;
    case FieldKind::kDegrees:
        *static_cast<double *>(member) = IniParseDouble(text) * geodesy::kDegToRad;
        return;
    }
}
