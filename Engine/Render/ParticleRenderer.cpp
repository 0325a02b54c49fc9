/*
 * Turns the live particles of the ParticleSystem on the same object into billboards and a
 * world-space box around them, and joins the RenderSystem while enabled. Both results are read
 * afresh from the particles at each call. Built without the particle header, the class still
 * compiles and reports nothing to draw.
 */
#include "Engine/Render/ParticleRenderer.h"

#include <cmath>

#include "Engine/Render/RenderSystem.h"
#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#if __has_include("Engine/Particles/ParticleSystem.h")
#include "Engine/Particles/ParticleSystem.h"
#define ENGINE_RENDER_HAS_PARTICLES 1
#endif

namespace Engine {

ENGINE_REGISTER(ParticleRenderer)

void ParticleRenderer::Reflect(TypeBuilder<ParticleRenderer>& t) { t.Field("sizeScale", &ParticleRenderer::_sizeScale); }

size_t ParticleRenderer::CollectBillboards(std::vector<Billboard>& out) const {
#ifdef ENGINE_RENDER_HAS_PARTICLES
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system) return 0;
    const auto& particles = system->particles();
    out.reserve(out.size() + particles.size());
    for (const auto& p : particles) out.push_back({p.position, p.size * _sizeScale, p.color});
    return particles.size();
#else
    return 0;
#endif
}

bool ParticleRenderer::Bounds(Vector3& min, Vector3& max) const {
#ifdef ENGINE_RENDER_HAS_PARTICLES
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (!system || system->particles().empty()) return false;
    // An inside-out box, so the first particle sets both corners.
    min = Vector3(1e30f), max = Vector3(-1e30f);
    for (const auto& p : system->particles()) {
        // A billboard's corners lie half its size along two axes from its centre: within size / sqrt(2).
        const float reach = std::abs(p.size * _sizeScale) * 0.7072f;
        // 0.7072 is 1/sqrt(2) rounded up: size 2 has corners 1.4142 from the centre and a reach of
        // 1.4144. The absolute value keeps the box from inverting under a negative scale.
        min = glm::min(min, p.position - Vector3(reach)), max = glm::max(max, p.position + Vector3(reach));
    }
    return true;
#else
    (void)min, (void)max;
    return false;
#endif
}

// The object's own position, even when the particles have drifted away from it.
Vector3 ParticleRenderer::center() const { return transform().position(); }

void ParticleRenderer::OnEnable() {
    Behaviour::OnEnable();
    Runtime::Current().Service<RenderSystem>().Add(this);
}

void ParticleRenderer::OnDisable() {
    Behaviour::OnDisable();
    if (auto* system = Runtime::Current().FindService<RenderSystem>()) system->Remove(this);
}

}  // namespace Engine
