#include "Engine/Render/ParticleRenderer.h"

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
