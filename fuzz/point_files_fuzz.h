// Shared check of the point-file fuzz targets: whatever a reader delivers
// can be estimated from without a crash, and a successful estimate never
// holds parameters that are not finite.
#pragma once

#include <cmath>
#include <cstdlib>

#include "transform/plane.h"
#include "transform/plane_estimate.h"
#include "transform/pointfile.h"

inline void EstimateFromDelivered(const PointFileContent &content) {
    for (int type : {kUxHelmert, kUxAffine}) {
        UxTransform *ux = UxTransformCreate();
        for (const TransPoint &p : content.Points) {
            ZEL_XYZ from{p.x, p.y, 0}, to{p.y * 0.5 + 10, p.x * 2 - 3, 0};
            UxAddPair(ux, 0, p.Id, &from, 1.0);
            UxAddPair(ux, 1, p.Id, &to, 1.0);
        }
        if (UxEstimate(ux, type)) {
            const double v[] = {ux->Helmert.A0, ux->Helmert.A1, ux->Helmert.B0, ux->Helmert.B1, ux->Affine.A0,
                                ux->Affine.A1,  ux->Affine.A2,  ux->Affine.B0,  ux->Affine.B1,  ux->Affine.B2};
            for (double x : v)
                if (!std::isfinite(x)) std::abort();
        }
        UxTransformRelease(ux);
    }
}
