// Plane transformations: the four formulas in both directions, the counters
// and the failures that must never pass as transformed points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "transform/plane.h"

namespace {

// Checks the plane transformations through their public calls, using tables of named cases. Each
// case gets a fresh UxTransform held in a UxPtr, loads parameters with a UxSet call, picks a
// direction, runs one point through iUxTransformCoords and compares the result and the counters
// kept in the same object. Further tests run points forward and back, multiply the forward and
// inverse matrices, and pin down which inputs must be refused. The parameters have to be loaded
// before a point is transformed, since a new object has no type and refuses it.
struct UxDeleter {
    void operator()(UxTransform *ux) const { UxTransformRelease(ux); }
};
using UxPtr = std::unique_ptr<UxTransform, UxDeleter>;
UxPtr NewUx() { return UxPtr(UxTransformCreate()); }

constexpr double kPi = 3.14159265358979323846;
// NaN compares unequal even to itself, so a NaN result has to be tested with std::isnan and not
// with EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Value initialisation zeroes every coefficient, so a case sets just the terms it examines. SX and
// SY must not stay zero, because the formula divides by them; the failure table has that case
// under "recursive zero scale".
RecursiveParams UnitRecursive() {
    RecursiveParams r{};
    r.SX = r.SY = 1.0;
    return r;
}

// One row of the reference table. The setup functions capture nothing and so convert to plain
// function pointers. A direction of 0 is forward and 1 is inverse, and the expected point is
// compared within 1e-9 on all three axes, including the height that the plane types pass through.
struct Case {
    const char *name;
    void (*setup)(UxTransform *);
    int direction;
    ZEL_XYZ in;
    ZEL_XYZ expected;
};

// Reference cases worked by hand from the formulas.
const Case kCases[] = {
    {"helmert shift", [](UxTransform *u) { UxSetHelmert(u, {100, 1, 200, 0}); }, 0, {10, 20, 5}, {110, 220, 5}},
    {"helmert shift inverse", [](UxTransform *u) { UxSetHelmert(u, {100, 1, 200, 0}); }, 1, {110, 220, 5}, {10, 20, 5}},
    {"helmert rotation 90", [](UxTransform *u) { UxSetHelmert(u, {0, 0, 0, 1}); }, 0, {1, 2, 3}, {-2, 1, 3}},
    {"helmert rotation inverse", [](UxTransform *u) { UxSetHelmert(u, {0, 0, 0, 1}); }, 1, {-2, 1, 3}, {1, 2, 3}},
    {"helmert collapses forward", [](UxTransform *u) { UxSetHelmert(u, {7, 0, 8, 0}); }, 0, {123, 456, 1}, {7, 8, 1}},
    {"affine scale", [](UxTransform *u) { UxSetAffine(u, {0, 2, 0, 0, 0, 3}); }, 0, {1, 1, 9}, {2, 3, 9}},
    {"affine scale inverse", [](UxTransform *u) { UxSetAffine(u, {0, 2, 0, 0, 0, 3}); }, 1, {2, 3, 9}, {1, 1, 9}},
    {"affine shear with offsets", [](UxTransform *u) { UxSetAffine(u, {10, 1, 2, 20, 3, 4}); }, 0, {1, 1, 0}, {13, 27, 0}},
    {"affine shear inverse", [](UxTransform *u) { UxSetAffine(u, {10, 1, 2, 20, 3, 4}); }, 1, {13, 27, 0}, {1, 1, 0}},
    {"recursive constant",
     [](UxTransform *u) {
         // Index 7 holds the constant term. With all other coefficients zero the input (3, 4) has
         // no influence, and the result is (5, 7).
         RecursiveParams r = UnitRecursive();
         r.A[7] = 5;
         r.B[7] = 7;
         UxSetRecursive(u, r);
     },
     0, {3, 4, 2}, {5, 7, 2}},
    {"recursive linear term",
     [](UxTransform *u) {
         // Index 6 holds the linear term in v - iu, where u is the easting and v the northing. For
         // (3, 4) that is 4 - 3i, hence the output (4, -3).
         RecursiveParams r = UnitRecursive();
         r.A[6] = 1;
         UxSetRecursive(u, r);
     },
     0, {3, 4, 2}, {4, -3, 2}},
    {"recursive linear term inverse mirrors easting",
     [](UxTransform *u) {
         // Forward, this term maps (x, y) to (y, -x), so (-4, 3) goes to (3, 4). The expected (-4,
         // 3) is therefore the exact way back from (3, 4).
         RecursiveParams r = UnitRecursive();
         r.A[6] = 1;
         UxSetRecursive(u, r);
     },
     1, {3, 4, 2}, {-4, 3, 2}},
    {"recursive normalisation",
     [](UxTransform *u) {
         // The origin is subtracted before the scale divides: u = (110 - 100) / 10 = 1 and v =
         // (240 - 200) / 20 = 2. Different scales on the two axes make a mix-up of SX and SY
         // visible.
         RecursiveParams r = UnitRecursive();
         r.PX = 100;
         r.PY = 200;
         r.SX = 10;
         r.SY = 20;
         r.A[6] = 1; // x' = v, y' = -u
         UxSetRecursive(u, r);
     },
     0, {110, 240, 0}, {2, -1, 0}},
    {"recursive quadratic term",
     [](UxTransform *u) {
         // For (1, 2), u = 1 and v = 2, so the real part is 4 - 1 = 3 and the imaginary part is -2
         // * 1 * 2 = -4.
         RecursiveParams r = UnitRecursive();
         r.A[5] = 1; // zeta^2 = (v - iu)^2 = v^2 - u^2 - 2uv i
         UxSetRecursive(u, r);
     },
     0, {1, 2, 0}, {3, -4, 0}},
    {"seven translation", [](UxTransform *u) { UxSetSeven(u, {1, 2, 3, 0, 0, 0, 1}); }, 0, {0, 0, 0}, {1, 2, -3}},
    {"seven translation inverse", [](UxTransform *u) { UxSetSeven(u, {1, 2, 3, 0, 0, 0, 1}); }, 1, {1, 2, -3}, {0, 0, 0}},
    {"seven rotation about third axis", [](UxTransform *u) { UxSetSeven(u, {0, 0, 0, 0, 0, kPi / 2, 1}); }, 0,
     {1, 0, 0}, {0, 1, 0}},
    {"seven rotation about first axis", [](UxTransform *u) { UxSetSeven(u, {0, 0, 0, kPi / 2, 0, 0, 1}); }, 0,
     {0, 1, 0}, {0, 0, 1}},
    {"seven rotation about second axis", [](UxTransform *u) { UxSetSeven(u, {0, 0, 0, 0, kPi / 2, 0, 1}); }, 0,
     {0, 0, 1}, {1, 0, 0}},
    // p' = D R (p + t): translate, then scale, then rotate.
    {"seven order of operations", [](UxTransform *u) { UxSetSeven(u, {1, 0, 0, 0, 0, kPi / 2, 2}); }, 0, {1, 0, 0},
     {0, 4, 0}},
    // Rx first, then Ry, then Rz: (0,1,0) -Rx(90)-> (0,0,1) -Ry(90)-> (1,0,0) -Rz(90)-> (0,1,0).
    {"seven rotation order", [](UxTransform *u) { UxSetSeven(u, {0, 0, 0, kPi / 2, kPi / 2, kPi / 2, 1}); }, 0,
     {0, 1, 0}, {0, 1, 0}},
};

// Runs the table with a new object for each row, so that the counters start from zero and no
// parameters carry over. In the seven-parameter rows the third translation shows up negated: 3
// turns height 0 into -3, and the inverse row undoes it.
TEST(PlaneTransform, ReferenceCases) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        UxPtr ux = NewUx();
        c.setup(ux.get());
        // The setup loads parameters alone and the direction comes from the row, which lets one
        // set of parameters serve both a forward and an inverse case.
        UxSetDirection(ux.get(), c.direction);
        ZEL_XYZ out{};
        ASSERT_EQ(iUxTransformCoords(ux.get(), &c.in, &out), 0);
        EXPECT_NEAR(out.x, c.expected.x, 1e-9);
        EXPECT_NEAR(out.y, c.expected.y, 1e-9);
        EXPECT_NEAR(out.z, c.expected.z, 1e-9);
        EXPECT_EQ(ux->PointsTotal, 1);
        EXPECT_EQ(ux->PointsFailed, 0);
    }
}

TEST(PlaneTransform, RoundTripsWithRealisticParameters) {
    // Coordinates of full map size matter here: near 6.6 million a double is spaced about 1e-9
    // apart, so the tolerance of 1e-6 leaves room for rounding but not for a wrong term.
    const ZEL_XYZ p{598123.456, 6643210.987, 123.4};
    struct {
        const char *name;
        void (*setup)(UxTransform *);
        double tolerance;
    } setups[] = {
        {"helmert", [](UxTransform *u) { UxSetHelmert(u, {-85.31, 0.99998762, 1503.7, 1.2345e-5}); }, 1e-6},
        {"affine", [](UxTransform *u) { UxSetAffine(u, {12.5, 1.0000123, -3.2e-6, -40.25, 2.7e-6, 0.9999871}); },
         1e-6},
        {"seven",
         [](UxTransform *u) {
             UxSetSeven(u, {-278.3, 93.0, -474.5, 7.889e-6, 5.0e-8, -1.5e-6, 1.0000035});
         },
         1e-6},
    };
    for (auto &s : setups) {
        SCOPED_TRACE(s.name);
        UxPtr ux = NewUx();
        s.setup(ux.get());
        ZEL_XYZ fwd{}, back{};
        ASSERT_EQ(iUxTransformCoords(ux.get(), &p, &fwd), 0);
        // The same object is turned round without loading the parameters again, so the inverse has
        // to work from what the forward setup stored. Both calls then count in PointsTotal.
        UxSetDirection(ux.get(), 1);
        ASSERT_EQ(iUxTransformCoords(ux.get(), &fwd, &back), 0);
        EXPECT_NEAR(back.x, p.x, s.tolerance);
        EXPECT_NEAR(back.y, p.y, s.tolerance);
        EXPECT_NEAR(back.z, p.z, s.tolerance);
        EXPECT_EQ(ux->PointsTotal, 2);
    }
}

// Checks the stored matrices directly, with all three rotations, a translation and a scale at
// once, so that an error in any one of them spoils the product.
TEST(PlaneTransform, SevenInverseMatrixUndoesForward) {
    UxPtr ux = NewUx();
    UxSetSeven(ux.get(), {10, -20, 30, 0.1, -0.2, 0.3, 1.5});
    double product[16] = {};
    // Both matrices are stored column by column, element (row, column) at 4 * column + row, and
    // the product is Inverse times Forward. Swapping the index order would test another product.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) product[4 * c + r] += ux->Inverse[4 * k + r] * ux->Forward[4 * c + k];
    // The diagonal of a 4 by 4 matrix lies at indices 0, 5, 10 and 15, which are the multiples of
    // 5.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], i % 5 == 0 ? 1.0 : 0.0, 1e-12) << i;
}

// The refusals come from a missing or unsupported type, from parameters without an inverse, and
// from input or results that are not finite. The affine row is singular because 1 * 4 - 2 * 2 = 0,
// and the overflow row because 1e300 * 1e300 exceeds the range of a double and becomes infinite.
TEST(PlaneTransform, FailuresCountAndLeaveOutputUntouched) {
    struct {
        const char *name;
        void (*setup)(UxTransform *);
        int direction;
        ZEL_XYZ in;
    } failures[] = {
        {"no type", [](UxTransform *) {}, 0, {1, 2, 3}},
        {"position dependent type", [](UxTransform *u) { u->Type = kUxPosDependent; }, 0, {1, 2, 3}},
        {"unknown type", [](UxTransform *u) { u->Type = 5; }, 0, {1, 2, 3}},
        {"helmert inverse without scale", [](UxTransform *u) { UxSetHelmert(u, {1, 0, 2, 0}); }, 1, {1, 2, 3}},
        {"affine inverse singular", [](UxTransform *u) { UxSetAffine(u, {0, 1, 2, 0, 2, 4}); }, 1, {1, 2, 3}},
        {"seven inverse with zero scale", [](UxTransform *u) { UxSetSeven(u, {1, 2, 3, 0, 0, 0, 0}); }, 1,
         {1, 2, 3}},
        {"helmert nan easting", [](UxTransform *u) { UxSetHelmert(u, {0, 1, 0, 0}); }, 0, {kNaN, 2, 3}},
        {"affine infinite northing", [](UxTransform *u) { UxSetAffine(u, {0, 1, 0, 0, 0, 1}); }, 0, {1, kInf, 3}},
        {"seven nan height", [](UxTransform *u) { UxSetSeven(u, {0, 0, 0, 0, 0, 0, 1}); }, 0, {1, 2, kNaN}},
        // Zero normalisation divides by zero: the result is not a point.
        {"recursive zero scale", [](UxTransform *u) { UxSetRecursive(u, RecursiveParams{}); }, 0, {1, 2, 3}},
        {"helmert overflow", [](UxTransform *u) { UxSetHelmert(u, {0, 1e300, 0, 0}); }, 0, {1e300, 0, 0}},
    };
    for (auto &f : failures) {
        SCOPED_TRACE(f.name);
        UxPtr ux = NewUx();
        f.setup(ux.get());
        UxSetDirection(ux.get(), f.direction);
        // The output starts at -1 as a marker, a value the call must not replace when it refuses
        // the point.
        ZEL_XYZ out{-1, -1, -1};
        EXPECT_EQ(iUxTransformCoords(ux.get(), &f.in, &out), -1);
        EXPECT_EQ(out.x, -1);
        // A refused point counts in both counters, so PointsTotal is the number of attempts and
        // not of successes.
        EXPECT_EQ(ux->PointsTotal, 1);
        EXPECT_EQ(ux->PointsFailed, 1);
    }
    ZEL_XYZ p{1, 2, 3}, out{};
    EXPECT_EQ(iUxTransformCoords(nullptr, &p, &out), -1);
}

TEST(PlaneTransform, TwoDimensionalTypesIgnoreHeight) {
    // A missing height (NaN) passes through the plane types untouched.
    UxPtr ux = NewUx();
    // The easting becomes 1 + 1 * 1 - 0 * 2 = 2. The same missing height makes the seven-parameter
    // type fail, because there the height enters the formula.
    UxSetHelmert(ux.get(), {1, 1, 1, 0});
    ZEL_XYZ p{1, 2, kNaN}, out{};
    ASSERT_EQ(iUxTransformCoords(ux.get(), &p, &out), 0);
    EXPECT_EQ(out.x, 2);
    EXPECT_TRUE(std::isnan(out.z));
}

// A getter answers when its own type is the current one and Valid is set; otherwise it returns
// null. A null object gives a null pointer or type 0.
TEST(PlaneTransform, GettersFollowTypeAndValid) {
    UxPtr ux = NewUx();
    EXPECT_EQ(UxGetHelmert(ux.get()), nullptr);
    UxSetHelmert(ux.get(), {1, 2, 3, 4});
    // Setting another kind replaces the current type but keeps the Helmert parameters in their own
    // place, which the switch back further down relies on.
    UxSetAffine(ux.get(), {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(UxGetType(ux.get()), kUxAffine);
    EXPECT_EQ(UxGetHelmert(ux.get()), nullptr);
    ASSERT_NE(UxGetAffine(ux.get()), nullptr);
    EXPECT_EQ(UxGetAffine(ux.get())->B2, 6);
    // The Helmert parameters survive the switch of type.
    ux->Type = kUxHelmert;
    ASSERT_NE(UxGetHelmert(ux.get()), nullptr);
    EXPECT_EQ(UxGetHelmert(ux.get())->B1, 4);
    // An estimation that failed clears Valid: no getter answers, but points
    // still use the type.
    ux->Valid = 0;
    EXPECT_EQ(UxGetHelmert(ux.get()), nullptr);
    ZEL_XYZ p{0, 0, 0}, out{};
    EXPECT_EQ(iUxTransformCoords(ux.get(), &p, &out), 0);
    // At the origin just the constant terms remain, so the easting equals A0, which was set to 1.
    EXPECT_EQ(out.x, 1);
    EXPECT_EQ(UxGetSeven(nullptr), nullptr);
    EXPECT_EQ(UxGetType(nullptr), 0);
}

TEST(PlaneTransform, InvertMatrixRejectsSingular) {
    // The first two lines of four are (1, 2) and (2, 4), one twice the other, so no inverse
    // exists.
    double singular[16] = {1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double inv[16] = {};
    EXPECT_FALSE(InvertMatrix4(singular, inv));
    // A pivot that only partial pivoting finds.
    double permuted[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    ASSERT_TRUE(InvertMatrix4(permuted, inv));
    // The matrix swaps x and y and then adds (5, 6, 7). Undoing it gives x = y' - 6 and y = x' -
    // 5, so the offsets of the inverse are -6, -5 and -7, with the first two exchanged.
    EXPECT_EQ(inv[12], -6);
    EXPECT_EQ(inv[13], -5);
    EXPECT_EQ(inv[14], -7);
}

} // namespace
