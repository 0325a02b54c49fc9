/*
 * Registers Probe by name and binds its fields and methods to the strings that scene files and
 * authored events use for them.
 */
#include "Probe.h"

namespace Engine::Testing {

ENGINE_REGISTER(Probe)

void Probe::Reflect(TypeBuilder<Probe>& t) {
    t.Field("label", &Probe::label)
        .Field("value", &Probe::value)
        .Field("target", &Probe::target)
        .Field("other", &Probe::other)
        .Field("numbers", &Probe::numbers)
        .Field("onPoke", &Probe::onPoke)
        .Method("Poke", &Probe::Poke)
        .Method("PokeWith", &Probe::PokeWith);
}

}  // namespace Engine::Testing
