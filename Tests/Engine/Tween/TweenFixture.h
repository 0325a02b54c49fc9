#pragma once
// A runtime with one object to tween, stepped in quarter seconds (exact in binary, so that
// loop ends and delays fall on frames).
#include <gtest/gtest.h>

#include "Engine/Scene/GameObject.h"
#include "Engine/Scene/Runtime.h"
#include "Engine/Tween/Tween.h"

namespace Engine::Testing {

class TweenTest : public ::testing::Test {
protected:
    static constexpr double Frame = 0.25;

    void Frames(int n, double seconds = Frame) {
        for (int i = 0; i < n; ++i) runtime.Step(seconds);
    }

    Runtime runtime;
    GameObject* object = GameObject::Create("Target");
    Transform& transform = object->transform();
};

}  // namespace Engine::Testing
