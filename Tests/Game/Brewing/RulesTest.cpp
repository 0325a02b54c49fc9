// The mix rules as plain functions: water level, colour, gauge, ticks, stirring and scoring.
#include <gtest/gtest.h>

#include "Brewing/Cauldron.h"
#include "Brewing/Effect.h"
#include "Brewing/BIngredient.h"

namespace Kappora {
namespace {

using Type = Effect::Type_e;
using Status = Effect::Status_e;

// Each call makes a new object, so two effects of the same kind are equal by Equals but remain
// different pointers. The score tests need both: matching goes by kind, while the remaining list
// is compared by pointer.
std::shared_ptr<Effect> Fx(Type type, Status status, int lvl = 1) {
    auto effect = std::make_shared<Effect>();
    effect->effectType = type;
    effect->status = status;
    effect->lvl = lvl;
    return effect;
}

// Level is left out of the comparison, so an order can be met by an effect of another level, as
// the worked example below does with level 9 against level 1.
TEST(EffectTest, EqualityIsKindAndDirectionOnly) {
    EXPECT_FALSE(Fx(Type::Force, Status::Positive)->Equals(*Fx(Type::Force, Status::Negative)));
    EXPECT_TRUE(Fx(Type::Force, Status::Positive, 1)->Equals(*Fx(Type::Force, Status::Positive, 7)));
}

// Without stirring the level falls by 0.00125 a frame, so 0.5 lasts 400 frames; the tolerance of
// one absorbs float rounding. The rising loop alternates the sign of the strength to show that
// both directions lift the level, about 0.011 net a frame. The level stops at 0 and 1, and the
// 1000-frame limit ends a loop that gets nowhere.
TEST(WaterLevelTest, SinksWithoutStirringAndRisesAtFullStrength) {
    float w = 0.5f;
    int frames = 0;
    while (w > 0 && frames < 1000) w = Cauldron::NextWaterLevel(w, 0), ++frames;
    EXPECT_NEAR(frames, 400, 1);
    EXPECT_EQ(Cauldron::NextWaterLevel(0, 0), 0);
    w = 0.5f;
    frames = 0;
    while (w < 1 && frames < 1000) w = Cauldron::NextWaterLevel(w, frames % 2 ? 1.0f : -1.0f), ++frames;
    EXPECT_NEAR(frames, 45, 1);
    EXPECT_EQ(Cauldron::NextWaterLevel(1, 1), 1);
}

// The fourth argument moves the colour from base at 0 to mix at 1, and the fifth is the water
// level. From 0.5 up the level does not darken the colour; below that it blends towards the failed
// colour, so 0.25 is halfway and blue 1 becomes 0.5.
TEST(WaterLevelTest, TheLiquidDarkensBelowHalfAndIsTheFailedColourAtZero) {
    const Engine::Color base{0, 0, 1, 1}, mix{0, 1, 0, 1}, failed{0, 0, 0, 1};
    EXPECT_EQ(Cauldron::WaterColor(base, mix, failed, 0.5f, 0.0f), failed);
    const Engine::Color half = Cauldron::WaterColor(base, mix, failed, 1.0f, 0.75f);
    EXPECT_EQ(half, mix);
    const Engine::Color quarter = Cauldron::WaterColor(base, mix, failed, 0.0f, 0.25f);
    EXPECT_FLOAT_EQ(quarter.b, 0.5f);
}

// The two danger flags exclude each other: the first is on from 0.8 and gives way to the second at
// 0.95. The colour stays plain yellow just below 0.875, is halfway to red at that value and fully
// red from 0.95.
TEST(GaugeTest, ThresholdsAtPointEightPointEightSevenFiveAndPointNineFive) {
    const Engine::Color white{1, 1, 1, 1}, yellow{1, 235.0f / 255, 4.0f / 255, 1}, red{1, 0, 0, 1};
    struct Case {
        float level;
        bool danger, hard;
        Engine::Color color;
    } cases[] = {{0.79f, false, false, white},
                 {0.8f, true, false, yellow},
                 {0.874f, true, false, yellow},
                 {0.875f, true, false, Engine::Color::Lerp(yellow, red, 0.5f)},
                 {0.95f, false, true, red},
                 {1.0f, false, true, red}};
    for (const Case& c : cases) {
        const Cauldron::Gauge g = Cauldron::GaugeFor(c.level);
        EXPECT_EQ(g.danger, c.danger) << c.level;
        EXPECT_EQ(g.dangerHard, c.hard) << c.level;
        EXPECT_EQ(g.color, c.color) << c.level;
    }
}

// Both limits belong to the low score: exactly 0.25 and exactly 0.95 give 20, and the values
// between them give 100. The upper limit is also where the gauge turns to its hard danger.
TEST(TickTest, LowAndOverflowingLevelsScoreTwenty) {
    EXPECT_EQ(Cauldron::TickPoints(0.25f), 20);
    EXPECT_EQ(Cauldron::TickPoints(0.26f), 100);
    EXPECT_EQ(Cauldron::TickPoints(0.949f), 100);
    EXPECT_EQ(Cauldron::TickPoints(0.95f), 20);
}

// Strength is the signed angle between the two pointer positions, seen from the centre, over a
// half turn: 90 / 180 = 0.5. A move along one ray has no angle, and a start on the centre itself
// has no direction, so both give 0. The last case stops just short of a half turn, and its sign is
// left open.
TEST(StirTest, AQuarterTurnIsHalfStrengthAndARadialMoveIsNothing) {
    const Engine::Vector2 o{100, 100};
    EXPECT_NEAR(Cauldron::StirStrength(o, {200, 100}, {100, 200}), 0.5f, 1e-5f);   // counter-clockwise
    EXPECT_NEAR(Cauldron::StirStrength(o, {100, 200}, {200, 100}), -0.5f, 1e-5f);  // clockwise
    EXPECT_EQ(Cauldron::StirStrength(o, {150, 100}, {300, 100}), 0.0f);
    EXPECT_EQ(Cauldron::StirStrength(o, o, {300, 100}), 0.0f);
    EXPECT_NEAR(std::fabs(Cauldron::StirStrength(o, {200, 100}, {0, 100.0001f})), 1.0f, 1e-4f);
}

// Force and Slim are matched and Agility is missing, which gives two stars. Unwanted effects cost
// nothing; they come back in their mix order, and the first Force is the one used up, so forcePos2
// remains. The full 2400 points are 24 ticks of 100; with 2300 a star is lost, and one star is a
// failure.
TEST(ScoreTest, TheWorkedExample) {
    auto forcePos = Fx(Type::Force, Status::Positive), fatPos = Fx(Type::Fat, Status::Positive);
    auto forcePos2 = Fx(Type::Force, Status::Positive), slimNeg = Fx(Type::Slim, Status::Negative);
    const std::vector<std::shared_ptr<Effect>> mix{forcePos, fatPos, forcePos2, slimNeg};
    const std::vector<std::shared_ptr<Effect>> order{Fx(Type::Force, Status::Positive, 9), Fx(Type::Slim, Status::Negative),
                                                     Fx(Type::Agility, Status::Positive)};
    Cauldron::Score good = Cauldron::CalculScore(order, mix, 2400, 0.6f);
    EXPECT_EQ(good.stars, 2);
    EXPECT_EQ(good.status, Cauldron::MixStatus_e::Success);
    EXPECT_EQ(good.remaining, (std::vector<std::shared_ptr<Effect>>{fatPos, forcePos2}));
    Cauldron::Score short_ = Cauldron::CalculScore(order, mix, 2300, 0.6f);
    EXPECT_EQ(short_.stars, 1);
    EXPECT_EQ(short_.status, Cauldron::MixStatus_e::Fail);
}

// A star is earned per matched effect, then one is lost for too few points and one for a final
// level below 0.25. The last case matches nothing, because its Force has the wrong direction, and
// has both faults: 0 - 1 - 1 = -2. The function does not clamp, so callers must expect negative
// stars.
TEST(ScoreTest, FaultsEachCostAStar) {
    const std::vector<std::shared_ptr<Effect>> order{Fx(Type::Force, Status::Positive), Fx(Type::Fat, Status::Positive),
                                                     Fx(Type::Vitality, Status::Negative)};
    const std::vector<std::shared_ptr<Effect>> all{Fx(Type::Force, Status::Positive), Fx(Type::Fat, Status::Positive),
                                                   Fx(Type::Vitality, Status::Negative)};
    EXPECT_EQ(Cauldron::CalculScore(order, all, 2400, 0.25f).stars, 3) << "a final level of exactly 0.25 costs nothing";
    EXPECT_EQ(Cauldron::CalculScore(order, {all[0]}, 2400, 0.5f).stars, 1);
    EXPECT_EQ(Cauldron::CalculScore(order, {Fx(Type::Force, Status::Negative)}, 0, 0.1f).stars, -2);
}

// The cast value lies outside the named rarities and must give 0 rather than a neighbouring price.
TEST(ShopPriceTest, PricesByRarity) {
    EXPECT_EQ(BIngredient::PriceOf(Item::Rarity::Common), 100);
    EXPECT_EQ(BIngredient::PriceOf(Item::Rarity::Rare), 150);
    EXPECT_EQ(BIngredient::PriceOf(Item::Rarity::Elite), 200);
    EXPECT_EQ(BIngredient::PriceOf(Item::Rarity::Legendary), 300);
    EXPECT_EQ(BIngredient::PriceOf(static_cast<Item::Rarity>(9)), 0);
}

}  // namespace
}  // namespace Kappora
