#include "dialogs/templates.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {

// Layout grid of our templates (dialog units): a 7-unit margin, rows 16
// apart, labels in a column of their own left of the fields, buttons 50 wide
// and 14 high in a row at the bottom right or a column at the right.
constexpr int kMargin = 7;
constexpr int kRow = 16;
constexpr int kButtonW = 50;
constexpr int kButtonH = 14;
constexpr int kGap = 5;
constexpr unsigned kTab = KV9_STYLE_TAB_STOP;
constexpr unsigned kField = KV9_STYLE_TAB_STOP | KV9_STYLE_SUNKEN;
constexpr unsigned kShown = KV9_STYLE_READ_ONLY | KV9_STYLE_SUNKEN; // read-only information field
constexpr unsigned kIdField = kField | KV9_STYLE_UPPER_CASE;

ControlTemplate Label(int id, const char *text, int x, int y, int w) {
    return {id, KV9_CTL_STATIC, text, {x, y + 2, x + w, y + 10}, 0};
}
ControlTemplate Edit(int id, int x, int y, int w, unsigned style = kField) {
    return {id, KV9_CTL_EDIT, "", {x, y, x + w, y + 12}, style};
}
// A drop-down list: the rectangle is the closed field.
ControlTemplate Combo(int id, int x, int y, int w, bool sorted) {
    return {id, KV9_CTL_COMBO_BOX, "", {x, y, x + w, y + 12}, kTab | (sorted ? KV9_STYLE_SORTED : 0u)};
}
// Wide enough for its text (about three dialog units a character, and the
// English texts shown at run time are as long): never below kButtonW.
int ButtonWidth(const char *text) { return std::max(kButtonW, 3 * static_cast<int>(std::strlen(text)) + 10); }

ControlTemplate Button(int id, const char *text, int x, int y, int w = kButtonW) {
    return {id, id == 1 ? KV9_CTL_DEFAULT_BUTTON : KV9_CTL_BUTTON, text, {x, y, x + w, y + kButtonH}, kTab};
}
ControlTemplate Check(int id, const char *text, int x, int y, int w) {
    return {id, KV9_CTL_CHECK_BOX, text, {x, y, x + w, y + 10}, kTab};
}
ControlTemplate Radio(int id, const char *text, int x, int y, int w) {
    return {id, KV9_CTL_RADIO_BUTTON, text, {x, y, x + w, y + 10}, kTab};
}
ControlTemplate Group(int id, const char *text, int x, int y, int w, int h) {
    return {id, KV9_CTL_GROUP_BOX, text, {x, y, x + w, y + h}, 0};
}
ControlTemplate List(int id, int x, int y, int w, int h, bool single) {
    return {id,
            KV9_CTL_LIST_VIEW,
            "",
            {x, y, x + w, y + h},
            kField | KV9_STYLE_OWNER_DATA | (single ? KV9_STYLE_SINGLE_SEL : 0u)};
}

// A template whose size follows its controls.
struct Builder {
    DlgTemplate t;
    Builder(int number, const char *caption) : t{number, caption, 0, 0, {}} {}
    Builder &Add(const ControlTemplate &c) {
        t.controls.push_back(c);
        return *this;
    }
    Builder &Add(std::initializer_list<ControlTemplate> cs) {
        for (const ControlTemplate &c : cs) t.controls.push_back(c);
        return *this;
    }
    // A label and its field on one row.
    Builder &Field(int labelId, const char *label, const ControlTemplate &field, int labelX = kMargin, int labelW = 90) {
        Add(Label(labelId, label, labelX, field.rect.top, labelW));
        return Add(field);
    }
    // Buttons in a row ending at the right edge `right`, at y.
    Builder &ButtonRow(int y, int right, std::initializer_list<std::pair<int, const char *>> buttons) {
        int x = right + kGap;
        for (auto &[id, text] : buttons) x -= ButtonWidth(text) + kGap;
        for (auto &[id, text] : buttons) {
            Add(Button(id, text, x, y, ButtonWidth(text)));
            x += ButtonWidth(text) + kGap;
        }
        return *this;
    }
    DlgTemplate Done() {
        for (const ControlTemplate &c : t.controls) {
            t.width = std::max(t.width, c.rect.right + kMargin);
            t.height = std::max(t.height, c.rect.bottom + kMargin);
        }
        return t;
    }
};

// The list dialogs: the list on the left, the buttons in a column at its
// right with Close and Help at the bottom.
DlgTemplate ListDialog(int number, const char *caption, int listId, bool single, int listW,
                       std::initializer_list<std::pair<int, const char *>> buttons) {
    Builder b(number, caption);
    const int listH = 200;
    b.Add(List(listId, kMargin, kMargin, listW, listH, single));
    int x = kMargin + listW + kGap + 3, y = kMargin;
    int w = kButtonW;
    for (auto &[id, text] : buttons) w = std::max(w, ButtonWidth(text));
    for (auto &[id, text] : buttons) {
        b.Add(Button(id, text, x, y, w));
        y += kButtonH + 4;
    }
    b.Add(Button(1, "Close", x, kMargin + listH - 2 * kButtonH - 4, w));
    b.Add(Button(9, "Help", x, kMargin + listH - kButtonH, w));
    return b.Done();
}

// The geoid model of a vertical system or a reference system in a group box:
// the model chosen, and its fields shown read-only; the vertical system also
// chooses the method first. The y below the group returned.
int GeoidGroup(Builder &b, int groupId, const char *title, int y, bool withMethod) {
    const int rows = withMethod ? 7 : 6;
    b.Add(Group(groupId, title, kMargin, y, 353, 14 + rows * kRow));
    const int lx = kMargin + 6;
    int ry = y + 12;
    if (withMethod) {
        b.Field(1117, "Metode", Combo(1118, 100, ry, 120, false), lx, 85);
        ry += kRow;
    }
    b.Field(1074, "Geoide Model", Combo(1101, 100, ry, 200, true), lx, 85);
    b.Field(1100, "Name", Edit(1104, 100, ry += kRow, 254, kShown), lx, 85);
    b.Field(1102, "Default height", Edit(1008, 100, ry += kRow, 120, kShown), lx, 85);
    b.Field(1103, "Calculation type", Edit(1009, 100, ry += kRow, 200, kShown), lx, 85);
    b.Field(1200, "Library", Edit(1011, 100, ry += kRow, 200, kShown), lx, 85);
    b.Field(1078, "Geoide file", Edit(1079, 100, ry += kRow, 254, kShown), lx, 85);
    return y + 14 + rows * kRow + kGap;
}

// The identity rows of the horizontal and vertical system edits: ID, name,
// EPSG code and national code; the y of the last row returned.
int SystemIdentity(Builder &b) {
    int y = kMargin;
    b.Field(1018, "ID", Edit(1006, 100, y, 120, kIdField));
    b.Field(1019, "Name", Edit(1007, 100, y += kRow, 260));
    b.Field(1032, "EPSG code", Edit(1010, 100, y += kRow, 60));
    b.Field(1033, "National code", Edit(1016, 100, y += kRow, 120));
    return y;
}

// The fields every transformation edit dialog shares: ID, from and to
// systems, description; y after them returned in *next.
void TransCommon(Builder &b, int fromLabel, int toLabel, int descLabel, int *next,
                 const char *fromText = "From coordinate system", const char *toText = "To coordinate system") {
    int y = kMargin;
    b.Field(1018, "ID", Edit(1006, 100, y, 120, kField));
    y += kRow;
    b.Field(fromLabel, fromText, Combo(1036, 100, y, 200, false));
    y += kRow;
    b.Field(toLabel, toText, Combo(1037, 100, y, 200, false));
    y += kRow;
    b.Field(descLabel, "Description", Edit(1038, 100, y, 200));
    *next = y + kRow;
}

// The reversible and default check boxes on one row.
void TransFlags(Builder &b, int y) {
    b.Add(Check(1039, "Reversible", 100, y, 60));
    b.Add(Check(1088, "Use as default transformation", 165, y, 135));
}

// Number fields in two columns inside a group box, label texts as given.
void ParameterGroup(Builder &b, int y, std::initializer_list<std::pair<int, const char *>> left,
                    std::initializer_list<std::pair<int, const char *>> right, int labelBase) {
    int rows = static_cast<int>(std::max(left.size(), right.size()));
    b.Add(Group(1072, "Parameters", kMargin, y, 293, 14 + rows * kRow));
    int label = labelBase;
    int ry = y + 12;
    for (auto &[id, text] : left) {
        b.Field(label++, text, Edit(id, 50, ry, 95), kMargin + 6, 34);
        ry += kRow;
    }
    ry = y + 12;
    for (auto &[id, text] : right) {
        b.Field(label++, text, Edit(id, 192, ry, 100), 152, 36);
        ry += kRow;
    }
}

DlgTemplate Helmert(int number, const char *caption, bool affine) {
    Builder b(number, caption);
    int y;
    TransCommon(b, 1019, 1020, 1021, &y);
    TransFlags(b, y);
    y += kRow;
    if (affine)
        ParameterGroup(b, y, {{1035, "A0 (E):"}, {1042, "A1:"}, {1046, "A2:"}}, {{1043, "B0 (N):"}, {1044, "B1:"}, {1047, "B2:"}},
                       1200);
    else
        ParameterGroup(b, y, {{1035, "A0 (E):"}, {1042, "A1:"}}, {{1043, "B0 (N):"}, {1044, "B1:"}}, 1200);
    y += 14 + (affine ? 3 : 2) * kRow + kGap;
    b.Field(1026, "Date calculated", Edit(1045, 100, y, 60));
    b.Add(Button(1071, "Copy", 250, y));
    y += kRow + kGap;
    b.ButtonRow(y, 300, {{1, "Save"}, {2, "Cancel"}, {9, "Help"}});
    return b.Done();
}

// A page of the recursive transformation: number fields in two columns.
DlgTemplate Page(int number, std::initializer_list<std::pair<int, const char *>> fields, bool copy) {
    Builder b(number, nullptr);
    int i = 0, label = 1200;
    for (auto &[id, text] : fields) {
        int col = i / 4, row = i % 4;
        int x = kMargin + col * 140;
        b.Field(label++, text, Edit(id, x + 30, kMargin + row * kRow, 95), x, 28);
        ++i;
    }
    if (copy) b.Add(Button(1071, "Copy", kMargin + 140 + 30, kMargin + 2 * kRow));
    return b.Done();
}

DlgTemplate Skt(int number, const char *caption, int type) {
    Builder b(number, caption);
    int y;
    TransCommon(b, 1107, type == 102 ? 1108 : 1020, 1109, &y);
    TransFlags(b, y);
    y += kRow;
    b.Add(Label(1200, "Transformation library", kMargin, y, 120));
    y += 12;
    b.Add(List(1065, kMargin, y, 293, 60, true));
    y += 60 + kGap;
    if (type == 101 || type == 102) {
        b.Add(Label(1087, "Common-points file (only for country-county formula)", kMargin, y, 293));
        y += 12;
        b.Add(Edit(1085, kMargin, y, 235));
        b.Add(Button(1086, "...", kMargin + 240, y + -1, 53));
        y += kRow + 2;
    }
    if (type == 101) {
        b.Add(Group(1201, "Extra points", kMargin, y, 293, 74));
        b.Add(Radio(1066, "Extra points are not used", kMargin + 6, y + 12, 280));
        b.Add(Radio(1067, "Use extra points together with Kartverkets shared points", kMargin + 6, y + 24, 280));
        b.Add(Radio(1068, "Use extra points only", kMargin + 6, y + 36, 280));
        b.Add(Edit(1069, kMargin + 6, y + 52, 225));
        b.Add(Button(1070, "...", kMargin + 236, y + 51, 50));
        y += 74 + kGap;
    }
    if (type == 102) {
        b.Add(Label(1110, "File with delta heights", kMargin, y, 293));
        y += 12;
        b.Add(Edit(1091, kMargin, y, 235));
        b.Add(Button(1092, "...", kMargin + 240, y - 1, 53));
        y += kRow + 2;
    }
    if (type == 103) {
        b.Add(Label(1202, "Geoide file (from)", kMargin, y, 293));
        y += 12;
        b.Add(Edit(1091, kMargin, y, 235));
        b.Add(Button(1092, "...", kMargin + 240, y - 1, 53));
        y += kRow + 2;
        b.Add(Label(1203, "Geoide file (to)", kMargin, y, 293));
        y += 12;
        b.Add(Edit(1093, kMargin, y, 235));
        b.Add(Button(1094, "...", kMargin + 240, y - 1, 53));
        y += kRow + 2;
    }
    b.ButtonRow(y + kGap, 300, {{1, "Save"}, {2, "Cancel"}, {9, "Help"}});
    return b.Done();
}

// Catalogue edit dialogs: a column of label and field rows.
struct Row {
    int label;
    const char *text;
    ControlTemplate field;
};

std::vector<DlgTemplate> MakeTemplates() {
    std::vector<DlgTemplate> all;
    const std::initializer_list<std::pair<int, const char *>> saveRow = {{1, "Save"}, {2, "Cancel"}, {9, "Help"}};

    // Horizontal systems.
    all.push_back(ListDialog(102, "Koordinatsystemer", 1057, false, 340,
                             {{1002, "New..."}, {1003, "Edit..."}, {1004, "Delete"}, {1031, "Standard"}, {1058, "Datum..."}}));
    {
        Builder b(103, nullptr);
        int y = SystemIdentity(b);
        b.Field(1028, "Map projection", Combo(1011, 100, y += kRow, 260, true));
        b.Field(1031, "UserCoordSystem", Combo(1025, 100, y += kRow, 260, true));
        b.Field(1020, "Ref longitude (gra)", Edit(1012, 100, y += kRow, 120));
        b.Field(1021, "Ref latitude (gra)", Edit(1013, 100, y += kRow, 120));
        b.Field(1022, "Scale (ppm)", Edit(1017, 100, y += kRow, 120));
        y += kRow;
        b.Add(Group(1072, "Zero point offset", kMargin, y, 353, 14 + 2 * kRow));
        b.Field(1023, "North", Edit(1015, 100, y + 12, 120), kMargin + 6, 80);
        b.Field(1024, "East", Edit(1014, 100, y + 12 + kRow, 120), kMargin + 6, 80);
        y += 14 + 2 * kRow + kGap;
        b.Add(Group(1030, "Datum", kMargin, y, 353, 14 + 3 * kRow));
        b.Add(Combo(1029, 100, y + 12, 200, true));
        b.Field(1026, "Semi-major axis (a)", Edit(1008, 100, y + 12 + kRow, 120, kShown), kMargin + 6, 85);
        b.Field(1027, "Ellipicity (1/f)", Edit(1009, 100, y + 12 + 2 * kRow, 120, kShown), kMargin + 6, 85);
        y += 14 + 3 * kRow + kGap;
        b.ButtonRow(y, 360, saveRow);
        all.push_back(b.Done());
    }
    all.push_back(ListDialog(119, "Datum", 1059, true, 340, {{1002, "New..."}, {1003, "Edit..."}, {1004, "Delete"}}));
    {
        Builder b(120, nullptr);
        int y = kMargin;
        b.Field(1018, "ID", Edit(1006, 100, y, 120, kIdField));
        b.Field(1019, "Name", Edit(1007, 100, y += kRow, 200));
        b.Field(1032, "EPSG", Edit(1010, 100, y += kRow, 60));
        b.Field(1026, "Semi-major axis (a)", Edit(1008, 100, y += kRow, 120));
        b.Field(1027, "Ellipicity (1/f)", Edit(1009, 100, y += kRow, 120));
        b.ButtonRow(y + kRow + kGap, 300, {{1, "Save"}, {2, "Cancel"}});
        all.push_back(b.Done());
    }

    // Vertical systems, vertical datums, geoid models.
    all.push_back(ListDialog(128, "Vert. Koordinatsystemer", 1057, false, 400,
                             {{1002, "New..."},
                              {1003, "Edit..."},
                              {1004, "Delete"},
                              {1031, "Standard"},
                              {1058, "Vertical datum..."},
                              {1119, "Geoide models..."}}));
    {
        Builder b(129, nullptr);
        int y = SystemIdentity(b);
        b.Field(1030, "Datum", Combo(1029, 100, y += kRow, 200, true));
        b.Field(1095, "Vertical datum name", Edit(1096, 100, y += kRow, 260, kShown));
        y = GeoidGroup(b, 1031, "Geoide height calculation", y + kRow, true);
        b.ButtonRow(y, 360, saveRow);
        all.push_back(b.Done());
    }
    all.push_back(ListDialog(133, "Vertical Datum", 1059, true, 280, {{1002, "New..."}, {1003, "Edit..."}, {1004, "Delete"}}));
    {
        Builder b(134, nullptr);
        int y = kMargin;
        b.Field(1018, "ID", Edit(1006, 100, y, 120, kIdField));
        b.Field(1019, "Name", Edit(1007, 100, y += kRow, 200));
        b.Field(1032, "EPSG", Edit(1010, 100, y += kRow, 60));
        b.ButtonRow(y + kRow + kGap, 300, {{1, "Save"}, {2, "Cancel"}});
        all.push_back(b.Done());
    }
    all.push_back(ListDialog(131, "Geoide", 1106, true, 300,
                             {{1002, "New..."}, {1003, "Edit..."}, {1004, "Delete"}, {1031, "Standard"}}));
    {
        Builder b(132, "Geoide");
        int y = kMargin;
        b.Field(1101, "ID", Edit(1106, 100, y, 120, kIdField));
        b.Field(1100, "Name", Edit(1104, 100, y += kRow, 260));
        b.Field(1102, "Default height", Edit(1008, 100, y += kRow, 120));
        b.Field(1103, "Calculation type", Combo(1105, 100, y += kRow, 200, false));
        b.Field(1200, "Library", Edit(1011, 100, y += kRow, 200, kShown));
        b.Add(Button(1081, "...", 305, y - 1, 55));
        b.Field(1078, "Geoide file", Edit(1079, 100, y += kRow, 200, kShown));
        b.Add(Button(1080, "...", 305, y - 1, 55));
        b.ButtonRow(y + kRow + kGap, 360, saveRow);
        all.push_back(b.Done());
    }

    // Reference systems.
    all.push_back(ListDialog(130, "Referansesystem", 1097, true, 340,
                             {{1002, "New..."}, {1003, "Edit..."}, {1004, "Delete"}, {1031, "Standard"}}));
    {
        Builder b(126, "Referansesystem");
        int y = kMargin;
        b.Field(1018, "ID", Edit(1006, 100, y, 120, kIdField));
        b.Field(1098, "Datum", Combo(1029, 100, y += kRow, 200, true));
        b.Field(1099, "Vert. Datum", Combo(1030, 100, y += kRow, 200, true));
        b.Field(1201, "Vertical datum name", Edit(1007, 100, y += kRow, 260, kShown));
        y = GeoidGroup(b, 1202, "Geoide", y + kRow, false);
        b.ButtonRow(y, 360, saveRow);
        all.push_back(b.Done());
    }

    // Transformations: list, type chooser, choose dialog.
    all.push_back(ListDialog(110, "Transformasjon", 1034, false, 480,
                             {{1002, "New..."}, {1003, "Edit..."}, {1004, "Delete"}, {1031, "Standard"}}));
    {
        Builder b(113, "Velg transformasjonstype");
        b.Field(1027, "Transformation type", Combo(1041, 100, kMargin, 200, false));
        b.ButtonRow(kMargin + kRow + kGap, 300, {{1, "OK"}, {2, "Cancel"}});
        all.push_back(b.Done());
    }
    {
        Builder b(118, "Velg transformasjon");
        b.Field(1019, "From coordinate system", Combo(1036, 100, kMargin, 260, false));
        b.Field(1020, "To coordinate system", Combo(1037, 100, kMargin + kRow, 260, false));
        b.Add(Label(1027, "Transformation", kMargin, kMargin + 2 * kRow, 90));
        b.Add(List(1034, kMargin, kMargin + 2 * kRow + 12, 353, 120, false));
        b.ButtonRow(kMargin + 2 * kRow + 12 + 120 + kGap, 360, {{1, "OK"}, {2, "Cancel"}, {9, "Hjelp"}});
        all.push_back(b.Done());
    }

    // Transformation edit dialogs and the recursive transformation's pages.
    all.push_back(Helmert(111, "Helmert transformasjon", false));
    all.push_back(Helmert(114, "Affin transformasjon", true));
    {
        Builder b(115, "Rekursiv transformasjon");
        int y;
        TransCommon(b, 1019, 1020, 1021, &y);
        TransFlags(b, y);
        y += kRow;
        b.Add({1045, KV9_CTL_TAB, "", {kMargin, y, kMargin + 293, y + 100}, kTab});
        b.ButtonRow(y + 100 + kGap, 300, {{1, "Save"}, {2, "Cancel"}, {9, "Help"}});
        all.push_back(b.Done());
    }
    all.push_back(Page(106, {{1046, "PX:"}, {1047, "SX:"}, {1049, "PY:"}, {1048, "SY:"}}, true));
    all.push_back(Page(116,
                       {{1035, "A0:"}, {1042, "A1:"}, {1046, "A2:"}, {1047, "A3:"}, {1036, "A4:"}, {1043, "A5:"},
                        {1048, "A6:"}, {1049, "A7:"}},
                       false));
    all.push_back(Page(117,
                       {{1043, "B0:"}, {1044, "B1:"}, {1047, "B2:"}, {1050, "B3:"}, {1051, "B4:"}, {1052, "B5:"},
                        {1053, "B6:"}, {1054, "B7:"}},
                       false));
    {
        Builder b(122, "Stedsavhengig transformasjon");
        int y;
        TransCommon(b, 1019, 1020, 1021, &y);
        TransFlags(b, y);
        b.ButtonRow(y + kRow + kGap, 300, {{1, "Save"}, {2, "Cancel"}, {9, "Help"}});
        all.push_back(b.Done());
    }
    all.push_back(Skt(123, "Statens Kartverk transformasjonsbibliotek", 101));
    all.push_back(Skt(124, "Statens Kartverk transformasjonsbibliotek for h\xF8yder", 102));
    all.push_back(Skt(125, "Statens Kartverk: H\xF8ydetransformasjon ved geoidedifferanser", 103));
    {
        Builder b(127, "Lantm\xE4teriet Gtrans");
        int y;
        TransCommon(b, 1019, 1020, 1021, &y);
        b.Add(Check(1088, "Use as default transformation", 100, y, 200));
        y += kRow;
        b.Field(1103, "TF file name:", Edit(1101, 100, y, 200, kShown));
        b.Add(Button(1100, "...", 305, y - 1, 55));
        b.Add(Edit(1106, 100, y += kRow, 260, kShown));
        b.Add(Check(1105, "Show inverse TF file content", 100, y += kRow, 200));
        y += kRow;
        b.Add({1102, KV9_CTL_EDIT, "", {kMargin, y, kMargin + 353, y + 100}, kShown | KV9_STYLE_MULTI_LINE});
        b.ButtonRow(y + 100 + kGap, 360, saveRow);
        all.push_back(b.Done());
    }
    {
        Builder b(135, "PROJ - Open Source Geospatial Foundation");
        int y;
        // The height flavour shows these two labels as they stand: message
        // ids hosts' translation catalogues already carry.
        TransCommon(b, 1019, 1020, 1021, &y, "From system:", "To System:");
        b.ButtonRow(y + kGap, 300, saveRow);
        all.push_back(b.Done());
    }

    // Installation from the PROJ database.
    {
        Builder b(136, "Install Coordinate Reference system from PROJ database");
        int y = kMargin;
        b.Field(1400, "EPSG Code:", Edit(1410, 70, y, 60), kMargin, 60);
        b.Field(1401, "Name:", Edit(1411, 200, y, 200), 140, 55);
        y += kRow;
        b.Field(1402, "Latitude:", Edit(1412, 70, y, 60), kMargin, 60);
        b.Field(1403, "Longitude:", Edit(1413, 200, y, 60), 140, 55);
        b.Field(1404, "Type:", Combo(1414, 305, y, 95, false), 270, 32);
        y += kRow;
        b.Add(Check(1415, "Only supported map projection methods", kMargin, y, 250));
        y += kRow;
        b.Add(List(1420, kMargin, y, 470, 180, false));
        y += 180 + kGap;
        b.Add(Button(1421, "Install selected CRS...", kMargin, y, 100));
        b.ButtonRow(y, 477, {{1, "Close"}, {9, "Help"}});
        all.push_back(b.Done());
    }
    {
        Builder b(137, "Install CRS in Orvask coordinate systems");
        int y = kMargin;
        b.Add(List(1430, kMargin, y, 470, 80, true));
        y += 80 + kGap;
        b.Add(Label(1431, "Geoide height calculation test for center of coverage:", kMargin, y, 200));
        b.Add(Edit(1432, 210, y, 260, kShown)); // the value, or why there is none
        y += kRow;
        b.Add(Check(1433, "Install geoide model transformation using proj", kMargin, y, 250));
        y += kRow + kGap;
        b.ButtonRow(y, 477, {{1, "Install new systems"}, {2, "Cancel"}, {9, "Help"}});
        all.push_back(b.Done());
    }
    std::sort(all.begin(), all.end(), [](const DlgTemplate &a, const DlgTemplate &b) { return a.number < b.number; });
    return all;
}

} // namespace

std::span<const DlgTemplate> DialogTemplates() {
    static const std::vector<DlgTemplate> all = MakeTemplates();
    return all;
}

const DlgTemplate *FindDialogTemplate(int number) {
    for (const DlgTemplate &t : DialogTemplates())
        if (t.number == number) return &t;
    return nullptr;
}

intptr_t DialogBoxParam(HDLG owner, int templateNumber, DlgProc proc, void *param) {
    const DlgTemplate *t = FindDialogTemplate(templateNumber);
    if (!t) return kDialogNotShown;
    return RunModal(owner, NewDialog(*t), proc, param);
}

HDLG CreateDialogPage(HDLG parent, int tabControl, int templateNumber, int x, int y, DlgProc proc, void *param) {
    const DlgTemplate *t = FindDialogTemplate(templateNumber);
    if (!t) return nullptr;
    return CreatePage(parent, tabControl, NewDialog(*t), x, y, proc, param);
}
