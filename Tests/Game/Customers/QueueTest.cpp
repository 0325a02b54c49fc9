// The customer queue: the start line-up, the order, extra customers, release and removal.
#include "Game/Customers/ShopFixture.h"

namespace Kappora::Testing {
namespace {

class QueueTest : public ShopFixture {};

TEST_F(QueueTest, FourCustomersLineUpBehindTheOneWhoOrders) {
    Load();
    Frames(1);  // the queue starts
    ASSERT_EQ(queue().clients().size(), 4u);
    EXPECT_EQ(queue().current(), queue().clients()[0]);
    EXPECT_EQ(client(0).state(), Client::State_e::Ordering);
    EXPECT_DOUBLE_EQ(percent(0), 0.5);
    Seconds(2.5);
    // Stop points 0.035 behind the counter and 0.1 apart, reached (or set back onto) exactly.
    const double expected[] = {0.5, 0.365, 0.265, 0.165};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(percent(i), expected[i], 1e-9) << "customer " << i;
        EXPECT_EQ(client(i).stopped(), i != 0);
    }
    EXPECT_NEAR(queue().lastPercent(), 0.165, 1e-9);
    EXPECT_EQ(client(0).state(), Client::State_e::Ordering);
}

TEST_F(QueueTest, WaitingCustomersAreToldToWalkHalfASecondApart) {
    Load();
    Frames(2);  // the queue starts; the waiting customers stop on their places
    // Set the waiting ones back to the start so that each one's Move shows as it starts walking.
    for (size_t i = 1; i < 4; ++i) client(i).splineFollower()->SetPercent(0.0);
    double startedAt[4] = {-1, -1, -1, -1};
    for (int frame = 2; frame <= 120; ++frame) {  // counted from the order
        Frames(1);
        for (size_t i = 1; i < 4; ++i)
            if (startedAt[i] < 0 && percent(i) > 0) startedAt[i] = frame / 60.0;
    }
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(startedAt[i], 0.5 * i, 1.5 / 60) << "customer " << i;
}

TEST_F(QueueTest, AFifthCustomerComesAfterFourSecondsAndNoSixth) {
    Load();
    Frames(1);
    Seconds(3.9);
    EXPECT_EQ(queue().clients().size(), 4u);
    Seconds(0.2);
    ASSERT_EQ(queue().clients().size(), 5u);
    Seconds(1);
    EXPECT_NEAR(percent(4), double(0.01f), 1e-12);  // waits just inside the start of the path
    Seconds(10);
    EXPECT_EQ(queue().clients().size(), 5u);

    // A removal takes the oldest and lets the timer run again.
    Engine::Ref<Client> oldest = queue().clients()[0];
    Engine::Ref<Client> second = queue().clients()[1];
    queue().DestroyFollower();
    Frames(1);
    EXPECT_FALSE(oldest);
    EXPECT_EQ(queue().clients().size(), 4u);
    EXPECT_EQ(queue().clients()[0], second);
    Seconds(4.1);
    EXPECT_EQ(queue().clients().size(), 5u);
}

TEST_F(QueueTest, ReleasedCustomersWalkToTheEndOneByOneAndStay) {
    Load();
    Frames(1);
    Seconds(2.5);
    queue().NextClient();
    EXPECT_FALSE(queue().current());
    Seconds(0.2);  // the first released is walking, the second not yet
    EXPECT_GT(percent(1), 0.365);
    EXPECT_NEAR(percent(2), 0.265, 1e-9);
    Seconds(8);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(percent(i), 1.0) << "customer " << i;
        EXPECT_TRUE(client(i).stopped());
    }
    EXPECT_EQ(client(0).state(), Client::State_e::Ordering);  // the ordering one is not sent away
}

TEST_F(QueueTest, StopPointsBeforeTheStartOfThePathAreClampedToZero) {
    content.Write("Maps/Map0.template.json", ShopContent::MapWithCounter(0.2));
    Load();
    Frames(1);
    Seconds(3);
    const double expected[] = {0.2, 0.065, 0.0, 0.0};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(percent(i), expected[i], 1e-9) << "customer " << i;
    EXPECT_DOUBLE_EQ(client(3).percentToStopAt(), 0.0);
}

TEST_F(QueueTest, RemovingFromAnEmptyQueueDoesNothing) {
    Load();
    Frames(1);
    for (int i = 0; i < 6; ++i) queue().DestroyFollower();
    Frames(1);
    EXPECT_TRUE(queue().clients().empty());
}

}  // namespace
}  // namespace Kappora::Testing
