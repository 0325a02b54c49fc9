#pragma once
#include "Engine/Scene/Behaviour.h"

namespace Engine {

// The root of a UI tree, drawn over the 3D view. Its RectTransform fills the screen, measured in
// canvas units: the 1248 x 2688 reference screen scaled to match the screen's height, so that one
// canvas unit is ScaleFactor() pixels. Canvases with a higher sort order draw later (on top) and
// take presses first; equal orders keep the order in which they were enabled. A Canvas below
// another canvas's tree adds nothing: only root canvases draw.
class Canvas : public Behaviour {
    ENGINE_OBJECT(Canvas, Behaviour)

    static constexpr float ReferenceWidth = 1248.0f;
    static constexpr float ReferenceHeight = 2688.0f;
    // Pixels per canvas unit: Screen::height() / 2688.
    static float ScaleFactor();

    int sortOrder() const { return _sortOrder; }
    void sortOrder(int value) { _sortOrder = value; }
    // Whether this canvas is the root of its tree (it is then drawn and hit-tested).
    bool isRootCanvas() const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int _sortOrder = 0;
};

}  // namespace Engine
