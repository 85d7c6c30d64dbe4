// The template table: every dialog of the library is there with its caption,
// numbers are unique, no two controls overlap (except a group box or tab
// control and what lies inside it) and every control lies inside its dialog.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialogs/templates.h"

namespace {

bool Overlap(const DlgRect &a, const DlgRect &b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Contains(const DlgRect &outer, const DlgRect &inner) {
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

bool Holds(const ControlTemplate &c) { return c.cls == KV9_CTL_GROUP_BOX || c.cls == KV9_CTL_TAB; }

TEST(DialogTemplates, EveryDialogWithItsCaption) {
    struct Row {
        int number;
        const char *caption; // null: none
    };
    const Row rows[] = {
        {102, "Koordinatsystemer"}, {103, nullptr}, {106, nullptr}, {110, "Transformasjon"},
        {111, "Helmert transformasjon"}, {113, "Velg transformasjonstype"}, {114, "Affin transformasjon"},
        {115, "Rekursiv transformasjon"}, {116, nullptr}, {117, nullptr}, {118, "Velg transformasjon"},
        {119, "Datum"}, {120, nullptr}, {122, "Stedsavhengig transformasjon"},
        {123, "Statens Kartverk transformasjonsbibliotek"},
        {124, "Statens Kartverk transformasjonsbibliotek for h\xF8yder"},
        {125, "Statens Kartverk: H\xF8ydetransformasjon ved geoidedifferanser"}, {126, "Referansesystem"},
        {127, "Lantm\xE4teriet Gtrans"}, {128, "Vert. Koordinatsystemer"}, {129, nullptr}, {130, "Referansesystem"},
        {131, "Geoide"}, {132, "Geoide"}, {133, "Vertical Datum"}, {134, nullptr},
        {135, "PROJ - Open Source Geospatial Foundation"}, {136, "Install Coordinate Reference system from PROJ database"},
        {137, "Install CRS in Orvask coordinate systems"},
    };
    EXPECT_EQ(DialogTemplates().size(), std::size(rows));
    for (const Row &r : rows) {
        const DlgTemplate *t = FindDialogTemplate(r.number);
        ASSERT_NE(t, nullptr) << r.number;
        EXPECT_EQ(std::string(t->caption ? t->caption : "(none)"), std::string(r.caption ? r.caption : "(none)"))
            << r.number;
    }
    EXPECT_EQ(FindDialogTemplate(101), nullptr);
}

TEST(DialogTemplates, ControlsAreUniqueApartAndInside) {
    for (const DlgTemplate &t : DialogTemplates()) {
        SCOPED_TRACE("template " + std::to_string(t.number));
        std::set<int> numbers;
        for (size_t i = 0; i < t.controls.size(); ++i) {
            const ControlTemplate &a = t.controls[i];
            EXPECT_TRUE(numbers.insert(a.id).second) << "number used twice: " << a.id;
            EXPECT_TRUE(a.rect.left >= 0 && a.rect.top >= 0 && a.rect.right <= t.width && a.rect.bottom <= t.height &&
                        a.rect.left < a.rect.right && a.rect.top < a.rect.bottom)
                << "control " << a.id << " outside the dialog";
            for (size_t j = i + 1; j < t.controls.size(); ++j) {
                const ControlTemplate &b = t.controls[j];
                if (!Overlap(a.rect, b.rect)) continue;
                bool held = (Holds(a) && Contains(a.rect, b.rect)) || (Holds(b) && Contains(b.rect, a.rect));
                EXPECT_TRUE(held) << "controls " << a.id << " and " << b.id << " overlap";
            }
        }
    }
}

// What a template shows as it stands (a label the dialog does not set, or a
// backend rendering the bare template) is English: only plain ASCII in the
// control texts. Captions are message ids of their own and stay as they are.
TEST(DialogTemplates, ControlTextsAreEnglish) {
    for (const DlgTemplate &t : DialogTemplates())
        for (const ControlTemplate &c : t.controls)
            for (const char *p = c.text; p && *p; ++p)
                EXPECT_TRUE(static_cast<unsigned char>(*p) < 0x80) << t.number << "/" << c.id << ": " << c.text;
}

TEST(DialogTemplates, SharedNumbersOfTheListAndEditDialogs) {
    // The list dialogs: New, Edit, Delete, Close, Help and their list control.
    const std::pair<int, int> lists[] = {{102, 1057}, {119, 1059}, {128, 1057}, {133, 1059},
                                         {131, 1106}, {130, 1097}, {110, 1034}};
    for (auto [number, list] : lists) {
        const DlgTemplate *t = FindDialogTemplate(number);
        ASSERT_NE(t, nullptr);
        std::set<int> ids;
        for (const ControlTemplate &c : t->controls) ids.insert(c.id);
        for (int id : {1, 9, 1002, 1003, 1004, list}) EXPECT_TRUE(ids.count(id)) << number << " lacks " << id;
        for (const ControlTemplate &c : t->controls)
            if (c.id == list) {
                EXPECT_EQ(c.cls, KV9_CTL_LIST_VIEW);
                bool single = number == 119 || number == 133 || number == 131 || number == 130;
                EXPECT_EQ((c.style & KV9_STYLE_SINGLE_SEL) != 0, single) << number;
            }
    }
    // The ID field of the catalogue edit dialogs turns letters into capitals.
    for (auto [number, id] : std::initializer_list<std::pair<int, int>>{{103, 1006}, {120, 1006}, {129, 1006},
                                                                        {134, 1006}, {132, 1106}, {126, 1006}})
        for (const ControlTemplate &c : FindDialogTemplate(number)->controls)
            if (c.id == id) {
                EXPECT_TRUE(c.style & KV9_STYLE_UPPER_CASE) << number;
            }
}

} // namespace
