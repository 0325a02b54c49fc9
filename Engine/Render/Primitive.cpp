/*
 * Turns a shape description into triangles and works out how few segments and rings it can be
 * drawn with. The round shapes are profiles that Lathe revolves about the Y axis; the box and the
 * plane write their vertices directly. Build sanitises the parameters, looks for a live mesh with
 * equal ones and otherwise lets Make create it. OutlineError and Simplified touch no geometry:
 * they apply the chord formula through ErrorsOf, which has to assume the same step counts as Make,
 * so a change to one needs the same change in the other.
 */
#include "Engine/Render/Primitive.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

constexpr float Pi = 3.14159265358979f;

// A point of a profile revolved about the Y axis: distance from the axis, height, the normal's
// outward and upward parts, and the texture row.
struct ProfilePoint {
    float r, y, nr, ny, v;
};

// Revolves a profile (bottom to top) into rings of segments + 1 vertices and joins neighbours.
void Lathe(Mesh& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    // The mesh may already hold vertices (a cylinder calls Lathe three times on one mesh), so the
    // indices are counted from here.
    const auto base = static_cast<uint32_t>(mesh.vertices.size());
    // The last vertex of a ring lies where the first does but has u = 1 instead of 0, so that the
    // texture closes at the seam: 16 segments make 17 vertices.
    for (const ProfilePoint& p : profile)
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            mesh.vertices.push_back({{p.r * c, p.y, p.r * sn}, glm::normalize(Vector3{p.nr * c, p.ny, p.nr * sn}),
                                     {static_cast<float>(s) / static_cast<float>(segments), 1.0f - p.v}});
        }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        // On the axis a whole ring falls into one point, and the triangle with two corners there
        // would have no area. It is left out, which turns that band into a fan.
        const bool lowerPoint = profile[i].r < 1e-6f, upperPoint = profile[i + 1].r < 1e-6f;
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With base 0, 16 segments, i = 1 and s = 2 the row is 17, so a = 19, b = 20 on the
            // lower ring and c = 36, d = 37 on the upper.
            const uint32_t a = base + static_cast<uint32_t>(i) * row + s, b = a + 1, c = a + row, d = c + 1;
            if (!lowerPoint) mesh.indices.insert(mesh.indices.end(), {a, c, b});
            if (!upperPoint) mesh.indices.insert(mesh.indices.end(), {b, c, d});
        }
    }
}

// A flat profile from the axis to the rim, which Lathe turns into a fan. The winding comes out the
// same for both directions; only the normal tells them apart.
void Cap(Mesh& mesh, float radius, float y, bool up, int segments) {
    const float n = up ? 1.0f : -1.0f;
    Lathe(mesh, {{0, y, 0, n, 0}, {radius, y, 0, n, 1}}, segments);
}

// Gives steps + 1 points, both ends included. The normal is the direction from the arc's centre,
// so it needs no scaling by the radius.
std::vector<ProfilePoint> Arc(float radius, float centreY, float fromDeg, float toDeg, int steps, float v0, float v1) {
    std::vector<ProfilePoint> points;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float a = (fromDeg + (toDeg - fromDeg) * t) * Pi / 180.0f;
        // In floats the cosine of 90 degrees is about -4e-8, not 0. With a radius of 100 that
        // would be a distance of 4e-6, past the limit by which Lathe knows a point on the axis.
        const float c = std::abs(std::cos(a)) < 1e-6f ? 0.0f : std::cos(a);
        points.push_back({radius * c, centreY + radius * std::sin(a), c, std::sin(a), v0 + (v1 - v0) * t});
    }
    return points;
}

// The faces share no corners: 24 vertices, so that each face keeps its own flat normal and a full
// texture.
void Box(Mesh& mesh, Vector3 size) {
    const Vector3 h = size * 0.5f;
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& n : normals) {
        // Two axes across the face.
        const Vector3 u = std::abs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
        // For the top face n = (0, 1, 0) and u = (1, 0, 0), which gives w = (0, 0, -1).
        const Vector3 w = glm::cross(n, u);
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
            mesh.vertices.push_back({(n + u * c[0] + w * c[1]) * h, n, {(c[0] + 1) * 0.5f, (1 - c[1]) * 0.5f}});
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void Plane(Mesh& mesh, Vector3 size) {
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    mesh.vertices = {{{-hx, 0, -hz}, {0, 1, 0}, {0, 1}}, {{hx, 0, -hz}, {0, 1, 0}, {1, 1}}, {{hx, 0, hz}, {0, 1, 0}, {1, 0}}, {{-hx, 0, hz}, {0, 1, 0}, {0, 0}}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
}

// The result is also the cache key, so descriptions that differ only out of range, such as 300 and
// 400 segments, share one mesh. NaN and infinity take the fallback as well.
Primitive Sanitised(Primitive p) {
    const auto positive = [](float v, float fallback) { return std::isfinite(v) && v > 0 ? v : fallback; };
    p.segments = std::clamp(p.segments, 3, 256);
    p.rings = std::clamp(p.rings, 2, 128);
    p.radius = positive(p.radius, 0.5f);
    p.height = positive(p.height, 1.0f);
    p.tubeRadius = positive(p.tubeRadius, 0.15f);
    p.size = {positive(p.size.x, 1), positive(p.size.y, 1), positive(p.size.z, 1)};
    return p;
}

std::shared_ptr<Mesh> Make(const Primitive& p) {
    auto mesh = std::make_shared<Mesh>();
    const float r = p.radius, h = p.height * 0.5f;
    switch (p.primitive) {
        case Primitive::Shape::Box: Box(*mesh, p.size); break;
        case Primitive::Shape::Plane: Plane(*mesh, p.size); break;
        case Primitive::Shape::Sphere: Lathe(*mesh, Arc(r, 0, -90, 90, p.rings, 0, 1), p.segments); break;
        case Primitive::Shape::Cylinder:
            Lathe(*mesh, {{r, -h, 1, 0, 0}, {r, h, 1, 0, 1}}, p.segments);
            Cap(*mesh, r, h, true, p.segments);
            Cap(*mesh, r, -h, false, p.segments);
            break;
        case Primitive::Shape::Cone: {
            // The normal is at right angles to the slope: radius 0.5 and height 1 give a slant of
            // 1.118 and a normal of (0.894, 0.447).
            const float slant = std::sqrt(r * r + p.height * p.height);
            const float nr = p.height / slant, ny = r / slant;
            Lathe(*mesh, {{r, -h, nr, ny, 0}, {0, h, nr, ny, 1}}, p.segments);
            Cap(*mesh, r, -h, false, p.segments);
            break;
        }
        case Primitive::Shape::Capsule: {
            // The straight part is what the two half balls leave of the height: height 2 and
            // radius 0.5 give 0.5 each way. A height below the diameter gives 0, hence a ball
            // taller than asked for.
            const float straight = std::max(0.0f, h - r);
            const int half = std::max(2, p.rings / 2);
            auto profile = Arc(r, -straight, -90, 0, half, 0, 0.5f);
            auto top = Arc(r, straight, 0, 90, half, 0.5f, 1);
            // Both arcs have a ring at the equator, and the band between those two rings is the
            // straight wall.
            profile.insert(profile.end(), top.begin(), top.end());
            Lathe(*mesh, profile, p.segments);
            break;
        }
        case Primitive::Shape::Torus: {
            std::vector<ProfilePoint> profile;
            for (int i = 0; i <= p.rings; ++i) {
                // Starts at the inner side of the tube and goes once round by way of the
                // underside. The last point repeats the first with v = 1.
                const float a = 2 * Pi * static_cast<float>(i) / static_cast<float>(p.rings) - Pi;
                profile.push_back({r + p.tubeRadius * std::cos(a), p.tubeRadius * std::sin(a), std::cos(a), std::sin(a),
                                   static_cast<float>(i) / static_cast<float>(p.rings)});
            }
            Lathe(*mesh, profile, p.segments);
            break;
        }
        case Primitive::Shape::Disc: Cap(*mesh, r, 0, true, p.segments); break;
    }
    mesh->OrientToNormals();
    mesh->Changed();
    return mesh;
}

// How deep the chord of one step of a circle of radius r (pixels) goes, for steps of `count` a turn.
float Chord(float r, float count) { return r * (1.0f - std::cos(Pi / count)); }

struct OutlineErrors {
    float around = 0;   // of the circles around the axis (segments)
    float profile = 0;  // of the curve from bottom to top (rings)
};

OutlineErrors ErrorsOf(const Primitive& p, float pixelsPerUnit) {
    // Radius 0.5 at 100 pixels per unit is 50 pixels, and with 16 segments the chord is 50 * (1 -
    // cos(Pi / 16)), about 0.96 pixels deep.
    const float r = p.radius * pixelsPerUnit, s = static_cast<float>(p.segments), rings = static_cast<float>(p.rings);
    switch (p.primitive) {
        case Primitive::Shape::Box:
        case Primitive::Shape::Plane: return {};
        case Primitive::Shape::Sphere: return {Chord(r, s), Chord(r, 2 * rings)};  // rings span half a turn
        // Each half ball is a quarter turn of max(2, rings / 2) steps, as in Make, so a full turn
        // has four times as many.
        case Primitive::Shape::Capsule: return {Chord(r, s), Chord(r, 4.0f * static_cast<float>(std::max(2, p.rings / 2)))};
        case Primitive::Shape::Torus: {
            const float tube = p.tubeRadius * pixelsPerUnit;
            // The outermost circle is the largest and so strays farthest.
            return {Chord(r + tube, s), Chord(tube, rings)};
        }
        case Primitive::Shape::Cylinder:
        case Primitive::Shape::Cone:
        case Primitive::Shape::Disc: return {Chord(r, s), 0};
    }
    return {};
}

bool HasRings(Primitive::Shape shape) {
    return shape == Primitive::Shape::Sphere || shape == Primitive::Shape::Capsule || shape == Primitive::Shape::Torus;
}

// The coarsest count of the ladder from `authored` down to `least` that error(count) allows.
template <typename Error>
int Coarsest(int authored, int least, Error error) {
    // From 16 down to 6 the ladder is 16, 11, 8, 6: each rung is rounded up from the authored
    // count, not from the rung before.
    int best = authored;
    double step = 1.0;
    while (best > least) {
        step *= 2.0 / 3.0;
        // The small subtraction keeps a product that lands a hair above a whole number from being
        // rounded up to the next one.
        const int next = std::max(least, static_cast<int>(std::ceil(authored * step - 1e-9)));
        if (next >= best) continue;
        if (error(next) > Primitive::DetailTolerance) break;
        best = next;
    }
    return best;
}

}  // namespace

float Primitive::OutlineError(float pixelsPerUnit) const {
    const OutlineErrors e = ErrorsOf(Sanitised(*this), pixelsPerUnit);
    return std::max(e.around, e.profile);
}

Primitive Primitive::Simplified(float pixelsPerUnit) const {
    Primitive p = Sanitised(*this);
    // Written as a negation so that NaN returns here too. An infinite size, for a point at or
    // behind the eye, keeps the authored counts.
    if (!(pixelsPerUnit >= 0) || !std::isfinite(pixelsPerUnit) || p.primitive == Shape::Box || p.primitive == Shape::Plane) return p;
    // At 10 pixels per unit, radius 0.5 and 16 segments, 8 segments stray 0.38 pixels and 6 stray
    // 0.67, so 8 is taken.
    p.segments = Coarsest(p.segments, std::min(p.segments, 6), [&](int count) {
        Primitive trial = p;
        trial.segments = count;
        return ErrorsOf(trial, pixelsPerUnit).around;
    });
    // The other shapes report a profile error of 0, which would lower a count their geometry does
    // not use and so change the cache key.
    if (HasRings(p.primitive))
        p.rings = Coarsest(p.rings, std::min(p.rings, 4), [&](int count) {
            Primitive trial = p;
            trial.rings = count;
            return ErrorsOf(trial, pixelsPerUnit).profile;
        });
    return p;
}

void Primitive::Reflect(StructBuilder<Primitive>& b) {
    b.Field("primitive", &Primitive::primitive)
        .Field("size", &Primitive::size)
        .Field("radius", &Primitive::radius)
        .Field("height", &Primitive::height)
        .Field("tubeRadius", &Primitive::tubeRadius)
        .Field("segments", &Primitive::segments)
        .Field("rings", &Primitive::rings);
    auto& names = EnumNames<Shape>::Entries();
    if (names.empty())
        names = {{"Box", Shape::Box},         {"Sphere", Shape::Sphere}, {"Cylinder", Shape::Cylinder}, {"Cone", Shape::Cone},
                 {"Capsule", Shape::Capsule}, {"Torus", Shape::Torus},   {"Disc", Shape::Disc},         {"Plane", Shape::Plane}};
}

std::shared_ptr<Mesh> Primitive::Build(const Primitive& description) {
    // Shared while held, so a hundred equal boxes are one mesh on the GPU.
    static std::vector<std::pair<Primitive, std::weak_ptr<Mesh>>> cache;
    const Primitive p = Sanitised(description);
    // The cache holds weak references and keeps no mesh alive. Dropping the dead entries first
    // bounds the search below by the meshes in use.
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    // All fields are compared, also those the shape does not use: two boxes with different radii
    // get two meshes.
    for (const auto& [key, mesh] : cache)
        if (key == p)
            if (auto held = mesh.lock()) return held;
    auto mesh = Make(p);
    cache.emplace_back(p, mesh);
    return mesh;
}

}  // namespace Engine
