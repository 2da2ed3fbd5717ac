#pragma once
// A segment in the screen plane (x and y of two points; z is kept but ignored) with the
// coefficients of its line A*x + B*y + C = 0, and where two such segments meet. The off-screen
// marker uses it to find where the line to its target leaves the screen. Single precision, like the
// screen coordinates it works on.

#include "platform/scene/math.h"

namespace ph {

class Line2D {
public:
    // Results of Intersection.
    static constexpr int COLINE = 0;     // the segments lie on one line
    static constexpr int CROSS = 1;      // they cross at one point
    static constexpr int PARALLEL = 2;   // their lines are parallel and distinct
    static constexpr int NOT_CROSS = 3;  // they do not meet

    // The coefficients are computed here, once; moving the points later does not update them.
    Line2D(const Vec3& point1, const Vec3& point2);

    Vec3 point1;
    Vec3 point2;

    // Whether this segment and otherLine meet, and how. intersectantPoint is set to (0, 0), and to the
    // crossing point when the result is CROSS. Segments that touch at an end point cross there; a
    // zero-length segment lying on the other one counts as COLINE.
    int Intersection(const Line2D& otherLine, Vec2& intersectantPoint) const;

private:
    void calcCoefficient();
    // Whether segment sp1-ep1 and segment sp2-ep2 meet (boxes that touch pass, straddle products of
    // exactly 0 pass).
    static bool checkCross(const Vec3& sp1, const Vec3& ep1, const Vec3& sp2, const Vec3& ep2);
    bool isDoubleEqualZero(float data) const;

    double EPS = 0.0001;
    float A = 0.f;
    float B = 0.f;
    float C = 0.f;
};

}  // namespace ph
