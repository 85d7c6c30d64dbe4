// The delivered catalogue as the Sys folder, an empty Data folder, a scripted
// UI that records every message, and the SKT and Gtrans state of a fresh
// library. The substitutes are built beside the test programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/text.h"
#include "kv9cosys.h"
#include "platform/ini.h"
#include "platform/ui.h"
#include "test_support.h"
#include "transform/gtrans.h"
#include "transform/plane.h"
#include "natlib/skt.h"
#include "transform/trans.h"

struct TransCloser {
    void operator()(ZEL_TRANS *t) const { vTransClose(t); }
};
using TransPtr = std::unique_ptr<ZEL_TRANS, TransCloser>;

struct CoSysCloser {
    void operator()(ZEL_COSYS *cs) const { CoSysClose(cs); }
};
using CoSysPtr = std::unique_ptr<ZEL_COSYS, CoSysCloser>;

class External : public ::testing::Test {
protected:
    void SetUp() override {
        SetEnv("KV9_SKT_FAULT", nullptr);
        data = dir.MakeDir("Data");
        IniDropCache();
        TransDropCache();
        CoSysSetPaths(sys.c_str(), data.c_str());
        vTransSetPaths(sys.c_str(), data.c_str());
        ResetSktState();
        SetGtransLibraryName(nullptr);
    }
    void TearDown() override {
        Kv9SetLibraryFolders(nullptr, 0);
        SetEnv("KV9_SKT_FAULT", nullptr);
        ResetSktState();
        SetGtransLibraryName(nullptr);
        CoSysSetPaths("", "");
        vTransSetPaths("", "");
    }
    static void Script(const char *script) { SetEnv("KV9_SKT_FAULT", script); }

    // A record of an SKT type between two systems with a library.
    static TransPtr Skt(int kind, const char *from, const char *to, const char *dll) {
        TransPtr t(pTransCreate());
        vTransSetId(t.get(), "test");
        t->Kind = kind;
        vTransSetFromCoSysId(t.get(), from);
        vTransSetToCoSysId(t.get(), to);
        CopyField(t->Skt.DllName, dll);
        return t;
    }
    static CoSysPtr System(const char *id) {
        CoSysPtr cs(CoSysCreate());
        vCoSysSetID(cs.get(), id);
        EXPECT_EQ(CoSysRead(cs.get()), 1) << id;
        return cs;
    }

    struct Point {
        double x = 0, y = 0, h = 0, status = -1;
    };
    static int Transform(ZEL_TRANS *t, double x, double y, double h, Point &out, const char *id = "P1") {
        return boTransTransformCoords(t, id, x, y, h, &out.x, &out.y, &out.h, &out.status);
    }

    std::string sys = DeliveredSysFolder();
    TempDir dir;
    std::string data;
    ScriptedUi ui;
    ScopedUi scoped{ui};
};
