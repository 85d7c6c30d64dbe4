// Transformations that PROJ chooses between two systems (catalogue Ids or
// EPSG:n), without an entry of trans.ini.
#pragma once

#include <string>

// Points of a file ("-": standard input) from one system to the other
// through PROJ's best operation; the exit status. A ballpark operation
// (coordinates or heights passed on unchanged for want of a real one) fails
// every point unless allowBallpark. Up to jobs threads, each with an
// operation of its own.
int TransformThroughProj(const std::string &from, const std::string &to, const std::string &file, int decimals,
                         bool stats, bool allowBallpark, int jobs);

// EUREF89 (ETRS89) latitude, longitude and ellipsoidal height to the grid of
// a catalogue system through PROJ's best operation, its datum change
// included (the system's EPSG code, else its WKT). Usable when ok(); a
// ballpark operation (no datum change known) is refused when made.
class GridThroughProj {
public:
    explicit GridThroughProj(const std::string &sys);
    ~GridThroughProj();
    GridThroughProj(const GridThroughProj &) = delete;
    GridThroughProj &operator=(const GridThroughProj &) = delete;
    bool ok() const { return ok_; }
    // out: easting, northing and, with a height, the height above the
    // system's ellipsoid; false after setting why.
    bool Forward(double lat, double lon, const double *h, double out[3], std::string &why) const;

private:
    struct Parts;
    Parts *parts_;
    bool ok_ = false;
};
