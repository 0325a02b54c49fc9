#pragma once
#include <vector>

#include "Engine/Core/Math.h"

namespace Engine {

// A smooth curve through control points (centripetal Catmull-Rom; a straight line for two points)
// with an arc-length table, so that positions along it are measured by distance: equal steps of
// percent are equal distances along the curve.
class SplineCurve {
public:
    static constexpr int SamplesPerSegment = 32;

    SplineCurve() = default;
    explicit SplineCurve(std::vector<Vector3> points) { Build(std::move(points)); }

    void Build(std::vector<Vector3> points);
    const std::vector<Vector3>& points() const { return _points; }
    float length() const { return _length; }

    // The point at a path position 0..1 (clamped); the first point for a curve of one point.
    Vector3 EvaluatePosition(double percent) const;
    // The unit tangent at a path position; forward (0, 0, 1) when the curve has no extent.
    Vector3 EvaluateDirection(double percent) const;
    // The path position after moving distance along the curve (negative goes back), clamped to 0..1.
    double Travel(double fromPercent, float distance) const;
    // The path position of the curve point nearest to a point.
    double Project(const Vector3& point) const;

    // The point on the curve at a segment parameter u in [0, segments] (segment index plus fraction).
    Vector3 PointAt(double u) const;

private:
    // The segment parameter at a distance along the curve, from the arc-length table.
    double ParameterAt(double distance) const;
    double DistanceAt(double u) const;

    std::vector<Vector3> _points;
    std::vector<double> _distances;  // distance from the start at each table sample
    float _length = 0;
    int _segments = 0;
};

}  // namespace Engine
