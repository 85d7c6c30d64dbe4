#include "platform/point_object.h"

#include <new>
#include <string>

struct PoPoint {
    int Kind = 0;
    ZEL_XYZ P{};
    double Rotation = 0.0;
    std::string Guid;
    std::string Label;
};

namespace {

constexpr size_t kGuidChars = 46;
constexpr size_t kLabelChars = 511;

std::string Bounded(const char *text, size_t chars) {
    std::string s = text ? text : "";
    if (s.size() > chars) s.resize(chars);
    return s;
}

} // namespace

PoPoint *PoPointCreate(int kind) {
    PoPoint *point = new (std::nothrow) PoPoint();
    if (point) point->Kind = kind;
    return point;
}

void vPoPointDelete(PoPoint *point) { delete point; }

void vPoPointSetP(PoPoint *point, const ZEL_XYZ *p) {
    if (point && p) point->P = *p;
}

void vPoPointSetRotation(PoPoint *point, double radians) {
    if (point) point->Rotation = radians;
}

void vPoPointSetGuid(PoPoint *point, const char *guid) {
    if (point) point->Guid = Bounded(guid, kGuidChars);
}

void vPoPointSetLabel(PoPoint *point, const char *label) {
    if (point) point->Label = Bounded(label, kLabelChars);
}

double dPoPointGetX(const PoPoint *point) { return point ? point->P.x : 0.0; }
double dPoPointGetY(const PoPoint *point) { return point ? point->P.y : 0.0; }
