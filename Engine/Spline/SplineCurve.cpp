/*
 * Turns a list of points into a smooth curve through them and lets callers move along it by
 * distance. Build stores the points and samples the curve into a table of running lengths.
 * ParameterAt and DistanceAt use that table to convert between distance and the parameter u, whose
 * whole part is the segment and whose fraction is the place within it. The percent-based methods
 * work on shares of the length, so a change of points needs a new Build.
 */
#include "Engine/Spline/SplineCurve.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Knot spacing of the centripetal parameterisation; coincident points get a tiny spacing so that
// the interpolation never divides by zero.
float Knot(const Vector3& a, const Vector3& b) { return std::max(std::sqrt(glm::length(b - a)), 1e-4f); }

// Barry and Goldman's pyramid for one segment from p1 to p2, at t in [0, 1].
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float t) {
    // Knots are running sums, and s maps t onto the stretch from t1 to t2. At t = 0 the blend
    // reduces to p1 and at t = 1 to p2, so neighbouring segments meet.
    const float t0 = 0;
    const float t1 = t0 + Knot(p0, p1);
    const float t2 = t1 + Knot(p1, p2);
    const float t3 = t2 + Knot(p2, p3);
    const float s = t1 + (t2 - t1) * t;
    // Weights outside 0 to 1 are normal here. With points 4 apart the knots are 0, 2, 4 and 6; t =
    // 0.5 gives s = 3, and a1 is -0.5 p0 + 1.5 p1.
    const Vector3 a1 = p0 * ((t1 - s) / (t1 - t0)) + p1 * ((s - t0) / (t1 - t0));
    const Vector3 a2 = p1 * ((t2 - s) / (t2 - t1)) + p2 * ((s - t1) / (t2 - t1));
    const Vector3 a3 = p2 * ((t3 - s) / (t3 - t2)) + p3 * ((s - t2) / (t3 - t2));
    const Vector3 b1 = a1 * ((t2 - s) / (t2 - t0)) + a2 * ((s - t0) / (t2 - t0));
    const Vector3 b2 = a2 * ((t3 - s) / (t3 - t1)) + a3 * ((s - t1) / (t3 - t1));
    return b1 * ((t2 - s) / (t2 - t1)) + b2 * ((s - t1) / (t2 - t1));
}

}  // namespace

void SplineCurve::Build(std::vector<Vector3> points) {
    // The points and the segment count must be set before the sampling below, because PointAt
    // reads both.
    _points = std::move(points);
    _segments = _points.size() < 2 ? 0 : static_cast<int>(_points.size()) - 1;
    _distances.assign(1, 0.0);
    _length = 0;
    if (_segments == 0) return;
    const int samples = _segments * SamplesPerSegment;
    _distances.reserve(samples + 1);
    Vector3 previous = PointAt(0);
    double total = 0;
    for (int i = 1; i <= samples; ++i) {
        // Entry i holds the length up to u = i / SamplesPerSegment, summed from straight chords,
        // so a finer sampling follows bends more closely.
        const Vector3 here = PointAt(static_cast<double>(i) / SamplesPerSegment);
        total += glm::length(here - previous);
        _distances.push_back(total);
        previous = here;
    }
    _length = static_cast<float>(total);
}

Vector3 SplineCurve::PointAt(double u) const {
    if (_points.empty()) return {0, 0, 0};
    if (_segments == 0) return _points.front();
    u = std::clamp(u, 0.0, static_cast<double>(_segments));
    // The end of the curve belongs to the last segment: with three segments, u = 3 gives segment 2
    // and t = 1 rather than an index past the points.
    const int segment = std::min(static_cast<int>(u), _segments - 1);
    const float t = static_cast<float>(u - segment);
    const Vector3& p1 = _points[segment];
    const Vector3& p2 = _points[segment + 1];
    if (_segments == 1) return p1 + (p2 - p1) * t;
    // The end segments borrow a mirrored neighbour so that the curve starts and ends on its points.
    const Vector3 p0 = segment > 0 ? _points[segment - 1] : p1 * 2.0f - p2;
    const Vector3 p3 = segment + 2 < static_cast<int>(_points.size()) ? _points[segment + 2] : p2 * 2.0f - p1;
    return CatmullRom(p0, p1, p2, p3, t);
}

double SplineCurve::ParameterAt(double distance) const {
    if (_segments == 0 || _length <= 0) return 0;
    // _length is the total rounded to float and may slightly exceed the table's last entry;
    // clamping to the table keeps lower_bound from returning end().
    distance = std::clamp(distance, 0.0, _distances.back());
    // Finds the first entry not below distance, then interpolates back from it. With entries 0, 2,
    // 5 and distance 3, i is 2 and the fraction 1/3, so the result is 1.333 samples converted to
    // u.
    auto it = std::lower_bound(_distances.begin(), _distances.end(), distance);
    if (it == _distances.begin()) return 0;
    const size_t i = static_cast<size_t>(it - _distances.begin());
    const double span = _distances[i] - _distances[i - 1];
    const double fraction = span > 0 ? (distance - _distances[i - 1]) / span : 0;
    return (static_cast<double>(i - 1) + fraction) / SamplesPerSegment;
}

double SplineCurve::DistanceAt(double u) const {
    if (_segments == 0) return 0;
    const double sample = std::clamp(u, 0.0, static_cast<double>(_segments)) * SamplesPerSegment;
    // Stops one short of the last entry so that i + 1 exists; at the very end the remainder
    // becomes 1 and yields the full length.
    const size_t i = std::min(static_cast<size_t>(sample), _distances.size() - 2);
    return _distances[i] + (_distances[i + 1] - _distances[i]) * (sample - static_cast<double>(i));
}

Vector3 SplineCurve::EvaluatePosition(double percent) const {
    // Percent is a share of length, not of u, so equal steps cover about equal distances even when
    // the points are unevenly spaced.
    return PointAt(ParameterAt(std::clamp(percent, 0.0, 1.0) * _length));
}

Vector3 SplineCurve::EvaluateDirection(double percent) const {
    if (_segments == 0 || _length <= 0) return Math::Forward;
    const double u = ParameterAt(std::clamp(percent, 0.0, 1.0) * _length);
    // A central difference, one-sided at the ends.
    const double h = 1e-3;
    const double a = std::max(0.0, u - h);
    const double b = std::min(static_cast<double>(_segments), u + h);
    const Vector3 delta = PointAt(b) - PointAt(a);
    const float size = glm::length(delta);
    if (size > 1e-7f) return delta / size;
    // Without a usable local difference, the line from first to last point stands in, and Forward
    // when those two coincide as well.
    const Vector3 chord = _points.back() - _points.front();
    return glm::length(chord) > 1e-7f ? glm::normalize(chord) : Math::Forward;
}

double SplineCurve::Travel(double fromPercent, float distance) const {
    // With no length to divide by, the sign of distance alone picks the end; zero keeps the
    // clamped start.
    if (_length <= 0) return distance > 0 ? 1.0 : distance < 0 ? 0.0 : std::clamp(fromPercent, 0.0, 1.0);
    // Negative distances move back, and the ends stop the movement: on a length of 20, going 5
    // from 0.5 gives 0.75, and going 15 gives 1.
    return std::clamp(std::clamp(fromPercent, 0.0, 1.0) + static_cast<double>(distance) / _length, 0.0, 1.0);
}

double SplineCurve::Project(const Vector3& point) const {
    if (_segments == 0 || _length <= 0) return 0;
    // The nearest table sample, then a refinement on the two spans beside it.
    const int samples = _segments * SamplesPerSegment;
    int best = 0;
    float bestDistance = INFINITY;
    for (int i = 0; i <= samples; ++i) {
        const float d = glm::length(PointAt(static_cast<double>(i) / SamplesPerSegment) - point);
        // The strict comparison keeps the earliest of equally near samples, for instance where the
        // curve crosses itself.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    double lo = std::max(0, best - 1), hi = std::min(samples, best + 1);
    // A ternary search in sample units: each step drops the third beside the farther probe, so 32
    // steps shrink two spans to about 0.000005 of a sample. It relies on the distance having a
    // single low point in that range.
    for (int step = 0; step < 32; ++step) {
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        if (glm::length(PointAt(m1 / SamplesPerSegment) - point) < glm::length(PointAt(m2 / SamplesPerSegment) - point)) hi = m2;
        else lo = m1;
    }
    // The midpoint goes from samples to u, then to distance, then to a share of the length, the
    // same percent EvaluatePosition takes.
    return DistanceAt((lo + hi) * 0.5 / SamplesPerSegment) / _length;
}

}  // namespace Engine
