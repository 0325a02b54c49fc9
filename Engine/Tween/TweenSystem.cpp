/*
 * Runs the tweens: keeps them in slots, advances them each frame and writes their values to
 * transforms or through callbacks. _core, _extra and _targets are parallel arrays indexed by slot,
 * and _running lists the slots in use in creation order. OnUpdate walks that list through Advance,
 * which calls Begin once to read the start value, then Write, CallUpdate and, at the end,
 * CallComplete. User code can call back in at several of these points, so stopping a tween only
 * marks it dead, and Reclaim frees slots when no callback is active. A slot's generation tells old
 * handles from new ones.
 */
#include "Engine/Tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

#include "Engine/Scene/Runtime.h"
#include "Engine/Scene/Transform.h"
#include "Engine/Time/Clock.h"
#include "Engine/Tween/TextReveal.h"
#include "Engine/Tween/TweenCurves.h"

namespace Engine {
namespace {

// Handles carry a serial rather than an address; FromSerial searches this list, so a handle that
// outlives its system gets null, even if a new system lands at the same address.
std::vector<TweenSystem*>& LiveSystems() {
    static std::vector<TweenSystem*> systems;
    return systems;
}

uint32_t NextSerial() {
    static uint32_t serial = 0;
    return ++serial;
}

// The turn from one orientation to another the shortest way: axis in xyz, degrees (0..180) in w.
// Applied before the start orientation, so it is a turn in the parent's (or world) frame. An
// exact half turn could go either way; it goes the way `hint` (the Euler change asked for) points.
Vector4 ShortestTurn(const Quaternion& from, const Quaternion& to, const Vector3& hint = Vector3(0)) {
    // d * from equals to, and d.w is the cosine of half the turn's angle.
    Quaternion d = glm::normalize(to * glm::inverse(from));
    if (std::abs(d.w) < 1e-4f) {
        // d and -d are the same orientation, and near 180 degrees rounding alone would pick the
        // sign. For a change of -180 about y the hint points down, so an upward axis is flipped to
        // turn backwards.
        if (glm::dot(Vector3(d.x, d.y, d.z), hint) < 0) d = -d;
        d.w = std::abs(d.w);
    }
    // A negative w means a turn above 180 degrees: 270 about +y has w -0.707, and negating d makes
    // it 90 about -y.
    if (d.w < 0) d = -d;
    const float w = std::clamp(d.w, -1.0f, 1.0f);
    const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
    // With almost no turn the axis is undefined; any unit axis serves, as the angle is close to 0.
    const Vector3 axis = s > 1e-6f ? Vector3(d.x, d.y, d.z) / s : Math::Up;
    return {axis, 2.0f * std::acos(w) * Math::Rad2Deg};
}

// The start orientation turned by k times the turn (k above 1 for later incremental loops).
Quaternion Turned(const Vector4& from, const Vector4& turn, float k) {
    // Scaling the angle instead of blending two orientations lets k pass 1: 90 degrees at k 2.5 is
    // a turn of 225.
    return glm::normalize(glm::angleAxis(turn.w * k * Math::Deg2Rad, Vector3(turn)) * UnpackTweenQuaternion(from));
}

// Additive kinds: from the start value to the requested end (or by it, when relative).
void TakeStart(TweenCore& c, const Vector4& start) {
    c.from = start;
    // From 2 to 10 the change becomes 8; a relative tween keeps 10 and ends at 12.
    if (!c.relative) c.change -= start;
}

}  // namespace

TweenSystem::TweenSystem() : _serial(NextSerial()) {
    Runtime* runtime = Runtime::TryCurrent();
    _clock = runtime ? &runtime->clock() : Clock::Current();
    LiveSystems().push_back(this);
}

TweenSystem::~TweenSystem() {
    auto& live = LiveSystems();
    // Leaves the list first, so handles used by the destructors below no longer find this system.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    ++_busy;  // callbacks destroyed below must not reach back into a half-gone system
    _extra.clear();
}

TweenSystem& TweenSystem::Current() { return Runtime::Current().Service<TweenSystem>(); }

TweenSystem* TweenSystem::FromSerial(uint32_t serial) {
    for (TweenSystem* system : LiveSystems())
        if (system->_serial == serial) return system;
    return nullptr;
}

// ---- slots ----

Tweener TweenSystem::Create(TweenKind kind, float duration, const Vector4& end, Object* target, Transform* transform) {
    uint32_t slot;
    // A reused slot was reset by Reclaim and a new one has default values, so only what differs is
    // set below. The three arrays grow together to keep one index valid for them all.
    if (!_free.empty()) {
        slot = _free.back();
        _free.pop_back();
    } else {
        slot = static_cast<uint32_t>(_core.size());
        _core.emplace_back();
        _extra.emplace_back();
        _targets.push_back(nullptr);
    }
    TweenCore& c = _core[slot];
    c.kind = kind;
    c.duration = duration;
    c.change = end;
    c.transform = transform;
    c.state = TweenState::Running;
    _targets[slot] = target;
    Object* living = transform ? static_cast<Object*>(transform) : target;
    _extra[slot].lifeline = living ? living->lifeline() : nullptr;
    // A raw copy for the per-frame check; the shared pointer in _extra keeps it valid, so the two
    // must change together.
    c.life = _extra[slot].lifeline.get();
    _running.push_back(slot);
    return Tweener(_serial, slot, c.generation);
}

TweenCore* TweenSystem::Find(uint32_t slot, uint32_t generation) {
    if (slot >= _core.size()) return nullptr;
    TweenCore& c = _core[slot];
    // A freed slot has a new generation and a dead one is not Running, so an old handle gets null
    // instead of the slot's next tween.
    return c.generation == generation && c.state == TweenState::Running ? &c : nullptr;
}

TweenExtra* TweenSystem::FindExtra(uint32_t slot, uint32_t generation) {
    return Find(slot, generation) ? &_extra[slot] : nullptr;
}

void TweenSystem::SetTarget(uint32_t slot, Object* target) {
    _targets[slot] = target;
    if (_core[slot].transform) return;  // a transform's tween lives and dies with the transform
    _extra[slot].lifeline = target ? target->lifeline() : nullptr;
    _core[slot].life = _extra[slot].lifeline.get();
}

void TweenSystem::MarkDead(uint32_t slot) {
    // The slot stays in _running until Reclaim, so walks over the list and a callback in progress
    // are not disturbed.
    _core[slot].state = TweenState::Dead;
    _dead = true;
}

void TweenSystem::Reclaim() {
    // Returning before _dead is cleared leaves the request standing for a later frame.
    if (_busy) return;
    _dead = false;
    std::vector<TweenExtra> released;
    size_t kept = 0;
    for (size_t r = 0; r < _running.size(); ++r) {
        const uint32_t slot = _running[r];
        TweenCore& c = _core[slot];
        if (c.state == TweenState::Running) {
            _running[kept++] = slot;
            continue;
        }
        // Moved out instead of destroyed here, because destructors of captured values may create
        // or kill tweens while the lists are half updated.
        released.push_back(std::move(_extra[slot]));
        _extra[slot] = TweenExtra{};
        // The reset below would put the generation back to 0 and could make old handles match
        // again.
        const uint32_t generation = c.generation + 1;
        c = TweenCore{};
        c.generation = generation;
        _targets[slot] = nullptr;
        _free.push_back(slot);
    }
    _running.resize(kept);
    Busy busy(*this);  // captured values die here, and may reach back in
    // Cleared by hand while busy is alive; left to the end of the scope, released would be
    // destroyed after it.
    released.clear();
}

// ---- stopping ----

void TweenSystem::Kill(uint32_t slot, uint32_t generation, bool complete) {
    // Without complete, onComplete is not called and the value stays where it was last written.
    if (!Find(slot, generation)) return;
    if (complete) Finish(slot);
    else MarkDead(slot);
}

int TweenSystem::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    if (!complete) {  // no user code runs: mark them in one pass
        int count = 0;
        for (const uint32_t slot : _running)
            if (_targets[slot] == target && _core[slot].state == TweenState::Running) {
                MarkDead(slot);
                ++count;
            }
        return count;
    }
    // Completions may make new tweens of the same target; those are not stopped here.
    std::vector<Tweener> matches;
    // Collected first, since Finish runs callbacks that can append to _running. Each handle holds
    // its generation, so a match that an earlier completion already stopped is passed over by
    // Kill.
    for (const uint32_t slot : _running)
        if (_targets[slot] == target && _core[slot].state == TweenState::Running)
            matches.push_back(Tweener(_serial, slot, _core[slot].generation));
    for (const Tweener& t : matches) Kill(t._slot, t._generation, true);
    return static_cast<int>(matches.size());
}

int TweenSystem::KillAll(bool complete) {
    std::vector<Tweener> matches;
    for (const uint32_t slot : _running)
        if (_core[slot].state == TweenState::Running) matches.push_back(Tweener(_serial, slot, _core[slot].generation));
    for (const Tweener& t : matches) Kill(t._slot, t._generation, complete);
    return static_cast<int>(matches.size());
}

// A null target counts the tweens that have none, whereas Kill stops nothing for null.
int TweenSystem::Count(const Object* target) const {
    int count = 0;
    for (const uint32_t slot : _running)
        if (_targets[slot] == target && _core[slot].state == TweenState::Running) ++count;
    return count;
}

size_t TweenSystem::runningCount() const {
    size_t count = 0;
    for (const uint32_t slot : _running)
        if (_core[slot].state == TweenState::Running) ++count;
    return count;
}

// ---- the frame ----

void TweenSystem::OnUpdate() {
    // A nested call from a callback returns here, so one frame's time is not applied twice.
    if (!_clock || _busy) return;
    const float scaled = _clock->deltaTime();
    const float real = _clock->unscaledDeltaTime();
    {
        Busy busy(*this);
        // Tweens made by callbacks during the walk are appended and wait for the next frame.
        const size_t count = _running.size();
        for (size_t n = 0; n < count; ++n) {
            const uint32_t slot = _running[n];
            const TweenCore& c = _core[slot];
            if (c.state != TweenState::Running) continue;
            const float step = c.unscaled ? real : scaled;
            if (step > 0) Advance(slot, step);  // a time scale of 0 freezes everything, delays too
        }
    }
    // Placed after the busy scope, since Reclaim does nothing while it lasts. Tweens killed
    // between frames are freed here as well.
    if (_dead) Reclaim();
}

void TweenSystem::Advance(uint32_t slot, float step) {
    {
        TweenCore& c = _core[slot];
        if (c.life && !c.life->object) {  // the target is gone: drop the tween silently
            MarkDead(slot);
            return;
        }
        if (!c.started) {
            if (c.delay > 0) {
                // With 0.1 left and a step of 0.25, delay becomes -0.15 and the tween starts with
                // a step of 0.15.
                c.delay -= step;
                if (c.delay > 0) return;
                step = -c.delay;  // the rest of this frame's time goes to the tween
                c.delay = 0;
            }
            // False means the tween was stopped while its start value was being read.
            if (!Begin(slot)) return;
        }
    }
    // Fetched anew, because a getter run by Begin can create tweens and so grow _core.
    TweenCore& c = _core[slot];
    bool done = false;
    if (c.duration <= 0) {
        // A finite tween without length is done at once, placed in its last loop so that Write
        // gives the final yoyo side or incremental sum. An endless one stays alive and writes its
        // value at each step.
        done = c.loops >= 0;
        if (done) c.completedLoops = c.loops - 1;
    } else {
        c.elapsed += step;
        if (c.elapsed >= c.duration) {
            // One step can cross several loops: duration 0.5 and elapsed 1.2 give 2 crossed and
            // 0.2 left over.
            const double crossed = std::floor(static_cast<double>(c.elapsed) / c.duration);
            if (c.loops >= 0 && c.completedLoops + crossed >= c.loops) {
                // The last loop has index loops - 1 and is shown at its full length. Two yoyo
                // loops therefore finish at index 1, back at the start value.
                c.completedLoops = c.loops - 1;
                c.elapsed = c.duration;
                done = true;
            } else {
                // Endless loops count on without overflowing, keeping the yoyo's direction.
                const int add = static_cast<int>(std::min(crossed, 1.0e6));
                c.completedLoops = (c.completedLoops > (1 << 30) ? c.completedLoops % 2 : c.completedLoops) + add;
                c.elapsed = std::clamp(static_cast<float>(c.elapsed - crossed * c.duration), 0.0f, c.duration);
            }
        }
    }
    Write(slot);
    if (_core[slot].state != TweenState::Running) return;
    CallUpdate(slot);
    // onUpdate may have killed or completed the tween, and the check keeps onComplete from running
    // twice. Dead is set first, so a Kill of this tween from inside onComplete finds nothing to
    // stop.
    if (done && _core[slot].state == TweenState::Running) {
        MarkDead(slot);
        CallComplete(slot);
    }
}

void TweenSystem::Finish(uint32_t slot) {
    {
        TweenCore& c = _core[slot];
        if (c.state != TweenState::Running) return;
        if (c.life && !c.life->object) {
            MarkDead(slot);
            return;
        }
        if (!c.started) {
            // The rest of the delay is skipped, but the start value is still needed: until Begin
            // runs, change holds the requested end and not the difference.
            c.delay = 0;
            if (!Begin(slot)) return;
        }
    }
    TweenCore& c = _core[slot];
    // A finite tween jumps to its last loop; an endless one goes to the end of the loop it is in.
    if (c.loops >= 0) c.completedLoops = c.loops - 1;
    c.elapsed = c.duration;
    Write(slot);
    if (_core[slot].state != TweenState::Running) return;
    CallUpdate(slot);
    if (_core[slot].state != TweenState::Running) return;
    MarkDead(slot);
    CallComplete(slot);
}

void TweenSystem::CallUpdate(uint32_t slot) {
    if (!_core[slot].hasOnUpdate) return;
    TweenExtra& x = _extra[slot];
    if (!x.onUpdate) return;
    // Moved out while it runs, so that it may replace itself or kill its tween.
    std::function<void()> callback = std::move(x.onUpdate);
    // A moved-from std::function is in an unspecified state; emptying it lets the test below tell
    // whether the callback installed a new one.
    x.onUpdate = nullptr;
    {
        Busy busy(*this);
        callback();
    }
    // If the tween was stopped, the old callback dies with this scope. The slot cannot have been
    // reused meanwhile, as Reclaim waits for the callback to return.
    if (_core[slot].state != TweenState::Running) return;
    if (!x.onUpdate) x.onUpdate = std::move(callback);
    _core[slot].hasOnUpdate = static_cast<bool>(x.onUpdate);
}

void TweenSystem::CallComplete(uint32_t slot) {
    std::function<void()> callback = std::move(_extra[slot].onComplete);
    _extra[slot].onComplete = nullptr;
    if (!callback) return;
    Busy busy(*this);
    callback();
}

// ---- values ----

bool TweenSystem::Begin(uint32_t slot) {
    TweenCore& c = _core[slot];
    // Set before any getter runs, so a getter that completes this tween does not make Finish call
    // Begin again.
    c.started = true;
    TweenExtra& x = _extra[slot];
    Transform* t = c.transform;

    // Values read through a getter: user code, so the core is fetched again afterwards.
    Vector4 read{0};
    // Turned off where the accessor has no getter, so the default case below does not take a zero
    // for the start value.
    bool readValue = true;
    {
        Busy busy(*this);
        std::visit(
            [&](auto& access) {
                using A = std::decay_t<decltype(access)>;
                if constexpr (std::is_same_v<A, std::unique_ptr<TextAccess>>) {
                    access->start = access->get ? access->get() : std::string();
                    access->endCount = TextReveal::CountCharacters(access->end);
                } else if constexpr (requires { access.get; }) {
                    if (access.get) read = PackTweenValue(access.get());
                } else {
                    readValue = false;
                }
            },
            x.accessor);
    }
    TweenCore& core = _core[slot];
    if (core.state != TweenState::Running) return false;

    switch (core.kind) {
        case TweenKind::Position:
        case TweenKind::Jump: TakeStart(core, PackTweenValue(t->position())); break;
        case TweenKind::LocalPosition:
        case TweenKind::LocalJump: TakeStart(core, PackTweenValue(t->localPosition())); break;
        case TweenKind::PositionY: TakeStart(core, {t->position().y, 0, 0, 0}); break;
        case TweenKind::LocalPositionY: TakeStart(core, {t->localPosition().y, 0, 0, 0}); break;
        case TweenKind::Rotation:
        case TweenKind::LocalRotation: {
            const bool world = core.kind == TweenKind::Rotation;
            const Quaternion start = world ? t->rotation() : t->localRotation();
            const Vector3 startEuler = Math::EulerAngles(start);
            // Relative angles are added to the start's own; the difference passed on below is the
            // hint that settles half turns.
            const Vector3 euler = Vector3(core.change) + (core.relative ? startEuler : Vector3(0));
            core.from = PackTweenValue(start);
            core.change = ShortestTurn(start, Math::Euler(euler), euler - startEuler);
            break;
        }
        // Angles are subtracted as plain numbers: going from 0 to 720 keeps a change of 720, two
        // full spins.
        case TweenKind::RotationEuler: TakeStart(core, PackTweenValue(t->eulerAngles())); break;
        case TweenKind::LocalRotationEuler: TakeStart(core, PackTweenValue(t->localEulerAngles())); break;
        case TweenKind::LocalScale: TakeStart(core, PackTweenValue(t->localScale())); break;
        case TweenKind::ShakeLocalRotation: core.from = PackTweenValue(t->localRotation()); break;
        case TweenKind::PunchLocalScale: core.from = PackTweenValue(t->localScale()); break;
        case TweenKind::AlphaProperty: TakeStart(core, {read.w, 0, 0, 0}); break;
        case TweenKind::QuaternionProperty: {
            const Quaternion start = UnpackTweenQuaternion(read);
            Quaternion end = UnpackTweenQuaternion(core.change);
            if (core.relative) end = end * start;
            core.from = read;
            core.change = ShortestTurn(start, end);
            break;
        }
        case TweenKind::ShakeProperty:
        case TweenKind::PunchProperty: core.from = read; break;
        case TweenKind::IntValue:
        case TweenKind::FloatValue:
        case TweenKind::Text: break;  // fixed at creation, or read above
        default:
            if (readValue) TakeStart(core, read);
            break;
    }
    return true;
}

template <class T>
void TweenSystem::Set(uint32_t slot, const T& value) {
    auto* access = std::get_if<TweenAccess<T>>(&_extra[slot].accessor);
    if (!access || !access->set) return;
    Busy busy(*this);
    access->set(value);
}

void TweenSystem::Write(uint32_t slot) {
    const TweenCore& c = _core[slot];
    float t = c.duration > 0 ? std::min(c.elapsed / c.duration, 1.0f) : 1.0f;
    // Reversed before easing, so the way back passes through the same values as the way out.
    if (c.loopType == LoopType::Yoyo && (c.completedLoops & 1)) t = 1.0f - t;
    const float e = Easing::Evaluate(c.ease, t);
    // Loop index 2 at e 0.5 gives k 2.5: two whole changes and half of the third.
    const float k = c.loopType == LoopType::Incremental ? e + static_cast<float>(c.completedLoops) : e;
    // Of no use to the shortest-way rotations, whose change is an axis and an angle; they pass k
    // to Turned.
    const Vector4 v = c.from + c.change * k;
    Transform* tr = c.transform;

    switch (c.kind) {
        case TweenKind::Position: tr->position(Vector3(v)); break;
        case TweenKind::LocalPosition: tr->localPosition(Vector3(v)); break;
        case TweenKind::PositionY: {
            // Read again at each write, so that x and z set by others since the last frame are
            // kept.
            Vector3 p = tr->position();
            p.y = v.x;
            tr->position(p);
            break;
        }
        case TweenKind::LocalPositionY: {
            Vector3 p = tr->localPosition();
            p.y = v.x;
            tr->localPosition(p);
            break;
        }
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            Vector3 p(v);
            // Takes e and not k: JumpArc returns 0 from 1 upwards, so with k the later incremental
            // loops would stay flat.
            p.y += TweenCurves::JumpArc(e, c.param.x, static_cast<int>(c.param.y));
            if (c.kind == TweenKind::Jump) tr->position(p);
            else tr->localPosition(p);
            break;
        }
        case TweenKind::Rotation: tr->rotation(Turned(c.from, c.change, k)); break;
        case TweenKind::LocalRotation: tr->localRotation(Turned(c.from, c.change, k)); break;
        case TweenKind::RotationEuler: tr->rotation(Math::Euler(Vector3(v))); break;
        case TweenKind::LocalRotationEuler: tr->localRotation(Math::Euler(Vector3(v))); break;
        case TweenKind::LocalScale: tr->localScale(Vector3(v)); break;
        case TweenKind::ShakeLocalRotation: {
            const Vector3 offset =
                TweenCurves::ShakeOffset(e, Vector3(c.param), c.param.w, c.segments, c.seed, c.fadeOut);
            // On the right of the start rotation, the offset turns about the object's own axes;
            // Turned multiplies on the left, in the parent's frame.
            tr->localRotation(UnpackTweenQuaternion(c.from) * Math::Euler(offset));
            break;
        }
        case TweenKind::PunchLocalScale:
            tr->localScale(Vector3(c.from) + TweenCurves::PunchOffset(e, Vector3(c.param), c.param.w, c.segments));
            break;
        case TweenKind::FloatProperty: Set<float>(slot, v.x); break;
        // lround goes to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives
        // -3.
        case TweenKind::IntProperty: Set<int>(slot, static_cast<int>(std::lround(v.x))); break;
        case TweenKind::Vector2Property: Set<Vector2>(slot, Vector2(v)); break;
        case TweenKind::Vector3Property: Set<Vector3>(slot, Vector3(v)); break;
        case TweenKind::Vector4Property: Set<Vector4>(slot, v); break;
        case TweenKind::ColorProperty: Set<Color>(slot, Color(v.x, v.y, v.z, v.w)); break;
        case TweenKind::AlphaProperty: {
            auto* access = std::get_if<TweenAccess<Color>>(&_extra[slot].accessor);
            if (!access || !access->set) break;
            Busy busy(*this);
            Color color = access->get ? access->get() : Color::White();
            color.a = v.x;
            access->set(color);
            break;
        }
        case TweenKind::QuaternionProperty: Set<Quaternion>(slot, Turned(c.from, c.change, k)); break;
        case TweenKind::ShakeProperty:
            Set<Vector3>(slot, Vector3(c.from) + TweenCurves::ShakeOffset(e, Vector3(c.param), c.param.w, c.segments,
                                                                          c.seed, c.fadeOut));
            break;
        case TweenKind::PunchProperty:
            Set<Vector3>(slot, Vector3(c.from) + TweenCurves::PunchOffset(e, Vector3(c.param), c.param.w, c.segments));
            break;
        case TweenKind::IntValue:
            if (auto* step = std::get_if<std::function<void(int)>>(&_extra[slot].accessor); step && *step) {
                const int value = static_cast<int>(std::lround(v.x));
                Busy busy(*this);
                (*step)(value);
            }
            break;
        case TweenKind::FloatValue:
            if (auto* step = std::get_if<std::function<void(float)>>(&_extra[slot].accessor); step && *step) {
                Busy busy(*this);
                (*step)(v.x);
            }
            break;
        case TweenKind::Text: {
            auto* access = std::get_if<std::unique_ptr<TextAccess>>(&_extra[slot].accessor);
            if (!access || !*access || !(*access)->set) break;
            TextAccess& text = **access;
            // Eases such as OutBack overshoot 1, hence the clamp. With 10 characters, e 0.34 shows
            // 3.
            const int shown = static_cast<int>(std::lround(std::clamp(e, 0.0f, 1.0f) * text.endCount));
            // The text is composed and set only when the count changes; shown starts at -1, so the
            // first write goes through even at 0.
            if (shown == text.shown) break;
            text.shown = shown;
            Busy busy(*this);
            text.set(TextReveal::Compose(text.start, text.end, shown));
            break;
        }
    }
}

}  // namespace Engine
