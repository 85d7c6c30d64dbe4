// Transformation edit dialog stories run on the delivered cosys.ini and
// trans.ini copied into a temporary Sys folder, with an empty Data folder
// beside it. After every story the Sys files must be byte for byte as they
// were.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dialogs/trans_edit.h"
#include "kv9cosys.h"
#include "platform/ini.h"
#include "platform/text.h"
#include "test_support.h"
#include "transform/plane.h"
#include "transform/trans.h"

// Items of the delivered systems in the system lists.
inline constexpr const char *kNgo1 = "NGO I: NGO 1948 axis I";
inline constexpr const char *kNgo3 = "NGO III: NGO 1948 axis III";
inline constexpr const char *kEur32 = "EUR89 32: EUREF89 UTM zone 32";

struct TransCloser {
    void operator()(ZEL_TRANS *t) const { vTransClose(t); }
};
using TransPtr = std::unique_ptr<ZEL_TRANS, TransCloser>;

class TransEditStory : public ::testing::Test {
protected:
    void SetUp() override {
        sys_ = tmp_.MakeDir("sys");
        data_ = tmp_.MakeDir("data");
        for (const char *name : {"cosys.ini", "trans.ini"}) {
            WriteFile(sys_ + "/" + name, ReadFile(DeliveredSysFolder() + "/" + name));
            sysText_ += ReadFile(sys_ + "/" + name);
        }
        for (const char *name : {"ngo3_eur32_oslo.tf", "ngo3_eur32_oslo.tfi"})
            WriteFile(sys_ + "/" + name, ReadFile(DeliveredSysFolder() + "/" + name));
        CoSysSetPaths(sys_.c_str(), data_.c_str());
        vTransSetPaths(sys_.c_str(), data_.c_str());
        IniDropCache();
        TransDropCache();
    }
    void TearDown() override {
        EXPECT_EQ(ReadFile(sys_ + "/cosys.ini") + ReadFile(sys_ + "/trans.ini"), sysText_) << "a Sys file changed";
        CoSysSetPaths("", "");
        vTransSetPaths("", "");
    }

    // An entry of the file in use, or null.
    static TransPtr Read(const char *id, bool height = false) {
        TransPtr t(pTransCreate());
        vTransSetId(t.get(), id);
        if (!(height ? boTransReadHeight(t.get()) : boTransRead(t.get()))) t.reset();
        return t;
    }
    // A new record of a plane type as a list makes it: Id "__NEW", the type
    // in the plane object, no parameters yet.
    static TransPtr NewPlane(int type) {
        TransPtr t(pTransCreate());
        vTransSetId(t.get(), "__NEW");
        t->Kind = kKindPlane;
        t->Plane->Type = type;
        t->Plane->Valid = 0;
        return t;
    }
    // A new record of an external type.
    static TransPtr NewExternal(int type) {
        TransPtr t(pTransCreate());
        vTransSetId(t.get(), "__NEW");
        t->Kind = type;
        return t;
    }
    // The raw value of an entry of the Data trans.ini, or "<none>".
    std::string DataEntry(const char *id, bool height = false) const {
        char value[4096];
        return IniGet((data_ + "/trans.ini").c_str(), height ? "HeightTransformation" : "Transformation", id, "<none>",
                      value, sizeof value)
                   ? value
                   : "<none>";
    }
    // Writes a Data trans.ini: the delivered one with extra lines appended to
    // the horizontal section.
    void DataWithExtra(const std::string &lines) {
        std::string text = ReadFile(sys_ + "/trans.ini");
        const std::string at = "[HeightTransformation]";
        text.insert(text.find(at), lines);
        WriteFile(data_ + "/trans.ini", text);
        IniDropCache();
        TransDropCache();
    }

    TempDir tmp_;
    std::string sys_, data_, sysText_;
};
